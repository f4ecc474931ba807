#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerTarget.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::content {
class Template;
}

namespace engine::ui {

class ScrollList;

/// A component of an item view that wants to know which row it shows now. The list calls
/// OnLoad on each such component of the view's root whenever it gives the view a row.
class ScrollListItem : public Behaviour {
public:
    virtual void OnLoad(ScrollList& scroll, int index) = 0;
};

/// A vertical list of `itemCount` rows of `itemHeight` (+ `spacing`), shown through its own
/// rectangle (which clips them), that makes only as many item views as fit in it plus one
/// and hands them new rows as it scrolls: each view is made once, from `itemTemplate` (or
/// the factory), as a child of the list. Row 0 is at the top. Dragging scrolls, within the
/// rows; there is no inertia. Needs a RectTransform on its object.
class ScrollList final : public Behaviour, public PointerTarget {
public:
    using Factory = std::function<GameObject&(Transform& parent)>;
    using Binder = std::function<void(GameObject& view, int index)>;

    /// Makes the views instead of the template.
    void setItemFactory(Factory factory) { factory_ = std::move(factory); }
    void setItemTemplate(std::shared_ptr<const content::Template> itemTemplate) { itemTemplate_ = std::move(itemTemplate); }
    /// Called, after the views' ScrollListItem components, whenever a view gets a row.
    void setBinder(Binder binder) { binder_ = std::move(binder); }

    float itemHeight() const { return itemHeight_; }
    void setItemHeight(float height);
    float spacing() const { return spacing_; }
    void setSpacing(float spacing);

    /// Sets the number of rows, back at the top, and shows them (every view gets its row anew).
    void setup(int itemCount);
    int itemCount() const { return itemCount_; }
    /// Item views made so far.
    int viewCount() const { return static_cast<int>(views_.size()); }
    /// The view showing `index`, or nullptr when that row is not shown.
    GameObject* viewFor(int index) const;

    /// Design units scrolled from the top.
    float scrollOffset() const { return offset_; }
    void setScrollOffset(float offset);
    float maxScrollOffset() const;
    /// 1 at the top, 0 at the bottom (1 when everything fits).
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float position);

    void onPointerDrag(const PointerEvent& event) override;
    bool handlesDrag() const override { return true; }

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("itemTemplate", &ScrollList::itemTemplate_), field("itemHeight", &ScrollList::itemHeight_),
                          field("spacing", &ScrollList::spacing_)};
    }

protected:
    void Awake() override;
    void LateUpdate() override { refresh(false); }

private:
    struct View {
        Ref<GameObject> object;
        int index = -1;
    };

    float viewportHeight() const;
    float stride() const { return itemHeight_ + spacing_; }
    /// Makes missing views, hands out rows and places the views; `rebindAll` gives every view its row anew.
    void refresh(bool rebindAll);
    GameObject* makeView();
    void bind(View& view, int index);

    std::shared_ptr<const content::Template> itemTemplate_;
    float itemHeight_ = 100.0f;
    float spacing_ = 0.0f;
    Factory factory_;
    Binder binder_;
    int itemCount_ = 0;
    float offset_ = 0.0f;
    std::vector<View> views_;
};

}  // namespace engine::ui
