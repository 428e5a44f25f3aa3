#pragma once
// A configuration asset: data authored in a JSON file and loaded once per process.
// The same asset object is seen again after every scene reload.
#include <string>

#include "engine/core/Object.h"

namespace ml {

class Asset : public Object {
 public:
  // Path relative to the content root, as named in the content that loaded it.
  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  // Called once after the fields have been read, to derive run-time data.
  virtual void OnLoaded() {}

 private:
  std::string path_;
};

// A field that names an asset: stored in JSON as the asset's path.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(T* asset) : asset_(asset) {}
  T* Get() const { return asset_; }
  T* operator->() const { return asset_; }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  bool operator==(const AssetRef&) const = default;

 private:
  T* asset_ = nullptr;
};

}  // namespace ml
