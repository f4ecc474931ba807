#include "services/Pool.h"

#include "services/PoolMember.h"

std::shared_ptr<const engine::content::Template> Pool::GetTemplate(const std::string& templateName) const {
    if (templateName.empty() || !poolCfg) return nullptr;
    return poolCfg->GetTemplate(templateName);
}

engine::GameObject* Pool::GetMember(engine::Vec3 local, const std::string& templateName, bool isActive) {
    const std::shared_ptr<const engine::content::Template> source = GetTemplate(templateName);
    if (!source) return nullptr;

    std::erase_if(members, [](const engine::Ref<engine::GameObject>& m) { return !m; });
    engine::GameObject* taken = freeCopy(source->name());
    if (!taken) {
        engine::GameObject& copy = source->instantiate(gameObject().scene(), &transform());
        PoolMember& tag = copy.addComponent<PoolMember>();
        tag.Init(&transform(), source->root().scale, templateName);
        members.emplace_back(copy);
        copiesByName[templateName].push_back({engine::Ref<engine::GameObject>(copy), engine::Ref<PoolMember>(tag)});
        taken = &copy;
    }
    taken->transform().setPosition(local);
    taken->setActive(isActive);
    return taken;
}

engine::GameObject* Pool::freeCopy(const std::string& templateName) {
    const auto found = copiesByName.find(templateName);
    if (found == copiesByName.end()) return nullptr;
    std::vector<Copy>& copies = found->second;
    std::erase_if(copies, [](const Copy& c) { return !c.object; });
    for (const Copy& copy : copies) {
        engine::GameObject* const object = copy.object.get();
        // A copy whose tag was taken off is no longer the pool's to hand out.
        if (object->activeInHierarchy() || object->isDestroying() || !copy.tag) continue;
        return object;
    }
    return nullptr;
}

std::size_t Pool::copiesOf(const std::string& templateName) {
    std::size_t count = 0;
    for (const engine::Ref<engine::GameObject>& member : members)
        if (const engine::GameObject* const object = member.get())
            if (const PoolMember* const tag = object->getComponent<PoolMember>(); tag && tag->GetName() == templateName)
                ++count;
    return count;
}
