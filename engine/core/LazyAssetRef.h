#pragma once
// A field that names an asset read only when it is first asked for. A list of many
// big assets (the level list's templates) then costs its paths until one is played:
// the file is read, built and kept on first use, and a broken one is reported then.
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

namespace ml {

template <class T>
class LazyAssetRef {
 public:
  LazyAssetRef() = default;
  LazyAssetRef(std::string path, AssetLoader* loader, std::string listFile, std::string listPath)
      : path_(std::move(path)),
        loader_(loader),
        listFile_(std::move(listFile)),
        listPath_(std::move(listPath)) {}

  const std::string& path() const { return path_; }
  explicit operator bool() const { return !path_.empty(); }
  // The asset if it has been read already, else null.
  T* loaded() const { return asset_; }
  // Whether a read failed: the same error is thrown again without reading the file.
  bool broken() const { return error_ != nullptr; }

  // The asset, read on first use. Throws ContentError naming the broken file and
  // field; a missing file is named where the list names it.
  T& Load() const {
    if (asset_) return *asset_;
    if (error_) throw *error_;
    try {
      asset_ = &Read();
    } catch (const ContentError& e) {
      error_ = std::make_shared<ContentError>(e);
      throw;
    }
    return *asset_;
  }

  // Lets the loader read the file ahead of Load (nothing is built, nothing reported).
  void ReadAhead() const {
    if (!asset_ && !error_ && loader_) loader_->ReadAhead(path_);
  }

  bool operator==(const LazyAssetRef& o) const { return path_ == o.path_; }

 private:
  T& Read() const {
    if (!loader_) throw ContentError(listFile_, listPath_, "no asset loader to read " + path_);
    Asset* asset = nullptr;
    try {
      asset = &loader_->LoadAsset(path_);
    } catch (const ContentError& e) {
      if (e.unreadable() && e.file() == path_)
        throw ContentError(listFile_, listPath_, path_ + ": " + e.reason());
      throw;
    }
    T* typed = dynamic_cast<T*>(asset);
    if (!typed)
      throw ContentError(listFile_, listPath_, path_ + " is not an asset of the expected type");
    return *typed;
  }

  std::string path_;
  AssetLoader* loader_ = nullptr;
  std::string listFile_;  // where the path is named, for the messages
  std::string listPath_;
  mutable T* asset_ = nullptr;
  // Shared, so that copies of the reference stay cheap to make.
  mutable std::shared_ptr<const ContentError> error_;
};

}  // namespace ml
