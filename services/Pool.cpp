/*
 * Requests resolve a name through the configuration, then reuse an idle copy or instantiate one
 * under the pool's transform. The list of copies is static, so pools share it and a copy made by
 * one may be handed out by another. Destroyed copies leave the list at the next successful lookup.
 */
#include "services/Pool.h"

#include <algorithm>

#include "services/PoolMember.h"

std::shared_ptr<const engine::content::Template> Pool::GetTemplate(const std::string& templateName) const {
    if (templateName.empty() || !poolCfg) return nullptr;
    return poolCfg->GetTemplate(templateName);
}

engine::GameObject* Pool::GetMember(engine::Vec3 local, const std::string& templateName, bool isActive) {
    const std::shared_ptr<const engine::content::Template> source = GetTemplate(templateName);
    if (!source) return nullptr;

    // This sweep must run before freeCopy, which dereferences each listed object without a null
    // check.
    for (auto& [name, copies] : copiesByName) std::erase_if(copies, [](const Copy& c) { return !c.object; });
    engine::GameObject* taken = freeCopy(source->name());
    if (!taken) {
        engine::GameObject& copy = source->instantiate(gameObject().scene(), &transform());
        PoolMember& tag = copy.addComponent<PoolMember>();
        tag.Init(&transform(), source->root().scale, templateName);
        copiesByName[templateName].push_back({engine::Ref<engine::GameObject>(copy), engine::Ref<PoolMember>(tag)});
        taken = &copy;
    }
    // Position is set before activation, so code run on activation already sees the new place.
    taken->transform().setPosition(local);
    // A copy handed out with isActive false still counts as free, so the next request for that
    // name can return the same one.
    taken->setActive(isActive);
    return taken;
}

engine::GameObject* Pool::freeCopy(const std::string& templateName) {
    const auto found = copiesByName.find(templateName);
    if (found == copiesByName.end()) return nullptr;
    for (const Copy& copy : found->second) {
        engine::GameObject* const object = copy.object.get();
        // A copy whose tag was taken off is no longer the pool's to hand out.
        if (object->activeInHierarchy() || object->isDestroying() || !copy.tag) continue;
        return object;
    }
    return nullptr;
}

std::size_t Pool::memberCount() {
    std::size_t count = 0;
    for (const auto& [name, copies] : copiesByName) count += copies.size();
    return count;
}

std::size_t Pool::copiesOf(const std::string& templateName) {
    const auto found = copiesByName.find(templateName);
    if (found == copiesByName.end()) return 0;
    // A copy counts while it lives and keeps the tag that names it.
    return static_cast<std::size_t>(
        std::count_if(found->second.begin(), found->second.end(), [](const Copy& c) { return c.object && c.tag; }));
}
