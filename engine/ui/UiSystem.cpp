/*
 * Keeps the list of canvases and serves both touch and drawing from it. Finger events go through
 * HitTest, which searches cached per-canvas targets from the top canvas down, and a press becomes
 * a click only if the finger lifts over the same button. Drawing walks the same hierarchy
 * separately, once per frame, into a list of items grouped by canvas. Both start from root
 * canvases only and share scratch_ for the sorted screen canvases, so its contents last only until
 * the next sort.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace ml {
namespace {

constexpr size_t kReservedCanvases = 16;
constexpr size_t kReservedItems = 512;
constexpr size_t kReservedScreenCanvases = 4;  // shown at once (the game's: two)

UiBounds Scaled(const UiBounds& b, float k) {
  return {b.position * k, b.size * k};
}

bool HasCanvasAbove(const SceneObject& object) {
  for (const SceneObject* o = object.parent(); o; o = o->parent()) {
    const Canvas* c = o->GetComponent<Canvas>();
    if (c && c->enabled()) return true;
  }
  return false;
}

// A canvas below another enabled canvas is not a root: it is laid out and drawn as part of the
// outer one, and counting it here would draw it twice.
bool IsRootCanvas(const Canvas& canvas) {
  return canvas.IsActiveAndEnabled() && !HasCanvasAbove(canvas.sceneObject());
}

// The largest rectangle of the sprite's aspect inside `b`, centred.
UiBounds FitAspect(const UiBounds& b, float aspect) {
  // Empty bounds or a non-positive aspect come back unchanged, which also avoids dividing by zero.
  // Otherwise the longer side shrinks: a 200 x 100 box with aspect 1 gives 100 x 100, moved in by
  // 50 on the left and right.
  if (b.size.x <= 0.0f || b.size.y <= 0.0f || aspect <= 0.0f) return b;
  glm::vec2 size = b.size;
  if (size.x / size.y > aspect) {
    size.x = size.y * aspect;
  } else {
    size.y = size.x / aspect;
  }
  return {b.center() - size * 0.5f, size};
}

float OwnTurn(const Transform& t) {
  // The common unrotated case skips the conversion to Euler angles.
  if (t.localRotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) return 0.0f;
  const float z = t.localEulerAngles().z;
  // Turns past half a circle become negative: 350 gives -10.
  return z > 180.0f ? z - 360.0f : z;
}

const SceneObject* RootCanvasObject(const SceneObject& object) {
  const SceneObject* root = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const Canvas* c = o->GetComponent<Canvas>();
    // No break here: the search goes on to the top, so the outermost enabled canvas wins.
    if (c && c->enabled()) root = o;
  }
  return root;
}

// Lays out the chain from the canvas object `root` down to `object`.
UiBounds LayoutDown(const SceneObject& object, const SceneObject& root, glm::vec2 screen,
                    UiSpace& space) {
  // The recursion ends here, so `root` must be `object` or one of its ancestors. `space` must come
  // in as the identity; each level on the way back down folds its own scale into it.
  if (&object == &root) return root.GetComponent<Canvas>()->RootBounds(screen);
  const UiBounds parent = LayoutDown(*object.parent(), root, screen, space);
  return LayoutObject(object, parent, space);
}

}  // namespace

UiSystem::UiSystem() : System(kPlace, {Stage::Render}) {
  canvases_.reserve(kReservedCanvases);
  scratch_.reserve(kReservedCanvases);
  pressed_.reserve(10);
  drawList_.canvases.reserve(kReservedCanvases);
  drawList_.items.reserve(kReservedItems);
  targets_.resize(kReservedScreenCanvases);
  // Buffers are sized up front so that the first layouts need not grow them.
  for (CanvasTargets& slot : targets_) slot.layout.Reserve();
  spareLayout_.Reserve();
}

void UiSystem::OnInstalled() {
  TouchService& touch = SceneManager::Get().GetSystem<TouchService>();
  touch_ = &touch;
  // The callbacks capture `this`, so the system has to stay alive as long as the touch service may
  // call them.
  touch.Subscribe(FingerEvent::Down, [this](const Finger& f) { OnFingerDown(f); });
  touch.Subscribe(FingerEvent::Update, [this](const Finger& f) { OnFingerUpdate(f); });
  touch.Subscribe(FingerEvent::Up, [this](const Finger& f) { OnFingerUp(f); });
  touch.SetControlQuery([this](glm::vec2 p) { return IsOverControl(p); });
}

void UiSystem::AddCanvas(Canvas& canvas) {
  for (const Ref<Canvas>& c : canvases_) {
    // Adding a canvas twice leaves its first place in the list, which decides ties in sort order.
    if (c.Get() == &canvas) return;
  }
  canvases_.emplace_back(canvas);
}

void UiSystem::DropInactiveCanvases() {
  // The sweep over all canvases runs only after canvasLeft_ was set.
  if (!canvasLeft_) return;
  canvasLeft_ = false;
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c || !c->IsActiveAndEnabled(); });
}

void UiSystem::SortedScreenCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.Get();
    if (!c || c->IsWorld() || !IsRootCanvas(*c)) continue;
    // Insertion keeps canvases of equal order in the order they were activated.
    auto at = std::upper_bound(out.begin(), out.end(), c, [](const Canvas* a, const Canvas* b) {
      return a->sortOrder() < b->sortOrder();
    });
    out.insert(at, c);
  }
}

void UiSystem::KeepTargets(CanvasTargets& slot, Canvas& canvas, glm::vec2 screen) const {
  const uint32_t changes = canvas.sceneObject().layoutChanges();
  // The canvas, its change count and the screen size together decide whether the cached targets
  // still hold. The canvas is compared because slots go by drawing position: when the sorting
  // changes, a slot can meet a different canvas and must be laid out again.
  if (slot.canvas == &canvas && slot.layoutChanges == changes && slot.screen == screen) return;
  slot.canvas = Ref<Canvas>(canvas);
  slot.layoutChanges = changes;
  slot.screen = screen;
  slot.layout.LayOut(canvas, screen, spareLayout_);
}

UiHit UiSystem::HitTest(glm::vec2 screenPoint) const {
  SortedScreenCanvases(scratch_);
  const glm::vec2 screen = screenSize();
  // Slots only grow, so those beyond the current number of canvases keep their buffers.
  if (targets_.size() < scratch_.size()) targets_.resize(scratch_.size());
  UiHit hit;
  // The topmost target: the last one of the last canvas that holds the point.
  for (size_t i = scratch_.size(); i-- > 0 && !hit;) {
    CanvasTargets& slot = targets_[i];
    KeepTargets(slot, *scratch_[i], screen);
    const std::vector<UiHitTarget>& targets = slot.layout.targets();
    for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
      if (t->pixels.Contains(screenPoint)) {
        hit = {t->object, t->graphic, nullptr};
        break;
      }
    }
  }
  // The graphic hit is often a child of the button, such as its label, so the button is looked for
  // upwards. Disabled buttons are passed over, and the search ends at the root canvas. A hit
  // without a button still blocks what lies beneath it.
  for (SceneObject* o = hit.object; o; o = o->parent()) {
    UiButton* button = o->GetComponent<UiButton>();
    if (button && button->IsActiveAndEnabled()) {
      hit.button = button;
      break;
    }
    const Canvas* c = o->GetComponent<Canvas>();
    if (c && c->enabled() && !HasCanvasAbove(*o)) break;
  }
  return hit;
}

std::optional<UiBounds> UiSystem::ScreenBoundsOf(const SceneObject& object) const {
  if (!object.activeInHierarchy()) return std::nullopt;
  const SceneObject* root = RootCanvasObject(object);
  if (!root) return std::nullopt;
  const Canvas& canvas = *root->GetComponent<Canvas>();
  if (canvas.IsWorld() || !canvas.IsActiveAndEnabled()) return std::nullopt;
  const glm::vec2 screen = screenSize();
  UiSpace space;
  const UiBounds local = LayoutDown(object, *root, screen, space);
  // Laid out directly rather than read from the cached targets, so it also works for objects that
  // are not raycast targets.
  return Scaled(space.Apply(local), canvas.ScaleFactor(screen));
}

void UiSystem::OnFingerDown(const Finger& finger) {
  UiButton* button = HitTest(finger.screenPosition).button;
  if (!button || !button->CanClick()) return;
  pressed_.push_back({finger.index, Ref<UiButton>(button)});
  button->pressed_ = true;
}

void UiSystem::OnFingerUpdate(const Finger& finger) {
  for (Press& press : pressed_) {
    UiButton* button = press.button.Get();
    if (press.finger != finger.index || !button) continue;
    // Sliding off the button shows it released and sliding back shows it pressed again; the press
    // itself stays recorded until the finger lifts.
    button->pressed_ = HitTest(finger.screenPosition).button == button;
  }
}

void UiSystem::OnFingerUp(const Finger& finger) {
  for (size_t i = 0; i < pressed_.size(); ++i) {
    if (pressed_[i].finger != finger.index) continue;
    UiButton* button = pressed_[i].button.Get();
    // Removed before Click, so code run by the click finds this press already gone. It also goes
    // when the button no longer exists.
    pressed_.erase(pressed_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!button) return;
    button->pressed_ = false;
    if (HitTest(finger.screenPosition).button == button) button->Click();
    return;
  }
}

namespace {

struct DrawWalk {
  UiDrawList* list;
  float pixels;  // bounds' units per canvas unit
};

void Emit(const SceneObject& o, const UiGraphic& graphic, const UiBounds& bounds, float unit,
          float alpha, DrawWalk& walk) {
  UiDrawItem item;
  item.bounds = bounds;
  item.scale = unit;
  item.object = &o;
  item.color = graphic.color;
  item.color.w *= alpha;
  item.rotation = OwnTurn(o.transform());
  if (const auto* image = dynamic_cast<const UiImage*>(&graphic)) {
    item.kind = UiDrawKind::Image;
    item.sprite = image->sprite.Get();
    item.fillMethod = image->fillMethod;
    item.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
    if (image->preserveAspect && item.sprite)
      item.bounds = FitAspect(bounds, item.sprite->aspect());
    // Only the image the button names as its own takes the tint; other graphics on the object keep
    // their colour.
    const UiButton* button = o.GetComponent<UiButton>();
    if (button && button->image() == image) item.color *= button->CurrentTint();
  } else if (const auto* text = dynamic_cast<const UiText*>(&graphic)) {
    item.kind = UiDrawKind::Text;
    item.text = text;
  } else {
    // Graphics that are neither image nor text add no item.
    return;
  }
  walk.list->items.push_back(item);
}

void DrawObject(const SceneObject& o, const UiBounds& local, const UiSpace& space, float alpha,
                DrawWalk& walk) {
  if (const UiGroup* g = o.GetComponent<UiGroup>(); g && g->enabled()) alpha *= g->alpha();
  // A fully faded object is skipped with its whole subtree, since alpha only multiplies downwards:
  // 0.5 within 0.5 draws at 0.25.
  if (alpha <= 0.0f) return;
  const UiBounds bounds = Scaled(space.Apply(local), walk.pixels);
  // Font sizes and borders take a single factor, the vertical scale; a stretch in x alone leaves
  // them as they are.
  const float unit = walk.pixels * space.scale.y;
  for (const auto& c : o.components()) {
    const auto* graphic = dynamic_cast<const UiGraphic*>(c.get());
    // Emitted before the children, which therefore draw on top.
    if (graphic && graphic->IsActiveAndEnabled()) Emit(o, *graphic, bounds, unit, alpha, walk);
  }
  for (const SceneObject* child : o.children()) {
    if (!child->activeSelf()) continue;
    UiSpace childSpace = space;
    const UiBounds childLocal = LayoutObject(*child, local, childSpace);
    DrawObject(*child, childLocal, childSpace, alpha, walk);
  }
}

}  // namespace

const UiDrawList& UiSystem::drawList() {
  if (drawListFrame_ != SceneManager::Get().time().frameCount) BuildDrawList();
  return drawList_;
}

void UiSystem::BuildDrawList() {
  // Marks the frame as built, so later calls to drawList in the same frame return this list
  // unchanged.
  drawListFrame_ = SceneManager::Get().time().frameCount;
  DropInactiveCanvases();
  drawList_.Clear();
  const glm::vec2 screen = screenSize();
  drawList_.screenSize = screen;
  auto addBatch = [&](const Canvas& canvas) {
    UiCanvasBatch batch;
    batch.canvas = &canvas;
    batch.world = canvas.IsWorld();
    if (batch.world) batch.localToWorld = canvas.LocalToWorld();
    batch.firstItem = static_cast<uint32_t>(drawList_.items.size());
    // World canvases stay in canvas units, with localToWorld doing the mapping; screen canvases
    // are converted to pixels here.
    DrawWalk walk{&drawList_, batch.world ? 1.0f : canvas.ScaleFactor(screen)};
    DrawObject(canvas.sceneObject(), canvas.RootBounds(screen), UiSpace{}, 1.0f, walk);
    // The batch owns the run of items just added: if 10 were there and the walk leaves 14,
    // firstItem is 10 and itemCount 4.
    batch.itemCount = static_cast<uint32_t>(drawList_.items.size()) - batch.firstItem;
    drawList_.canvases.push_back(batch);
  };
  SortedScreenCanvases(scratch_);
  for (const Canvas* canvas : scratch_) addBatch(*canvas);
  // World canvases follow in the order of canvases_, with no sorting by sort order.
  for (const Ref<Canvas>& ref : canvases_) {
    if (ref->IsWorld() && !HasCanvasAbove(ref->sceneObject())) addBatch(*ref);
  }
}

}  // namespace ml
