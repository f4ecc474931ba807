#include "services/Pool.h"

#include "services/PoolMember.h"

std::shared_ptr<const engine::content::Template> Pool::GetTemplate(const std::string& templateName) const {
    if (templateName.empty() || !poolCfg) return nullptr;
    return poolCfg->GetTemplate(templateName);
}

engine::GameObject* Pool::GetMember(engine::Vec3 local, const std::string& templateName, bool isActive) {
    const std::shared_ptr<const engine::content::Template> source = GetTemplate(templateName);
    if (!source) return nullptr;

    engine::GameObject* taken = nullptr;
    std::erase_if(members, [](const engine::Ref<engine::GameObject>& m) { return !m; });
    for (const engine::Ref<engine::GameObject>& member : members) {
        engine::GameObject* const object = member.get();
        if (object->activeInHierarchy() || object->isDestroying()) continue;
        const PoolMember* const tag = object->getComponent<PoolMember>();
        if (tag && tag->GetName() == source->name()) {
            taken = object;
            break;
        }
    }
    if (!taken) {
        engine::GameObject& copy = source->instantiate(gameObject().scene(), &transform());
        copy.addComponent<PoolMember>().Init(&transform(), source->root().scale, templateName);
        members.emplace_back(copy);
        taken = &copy;
    }
    taken->transform().setPosition(local);
    taken->setActive(isActive);
    return taken;
}

std::size_t Pool::copiesOf(const std::string& templateName) {
    std::size_t count = 0;
    for (const engine::Ref<engine::GameObject>& member : members)
        if (const engine::GameObject* const object = member.get())
            if (const PoolMember* const tag = object->getComponent<PoolMember>(); tag && tag->GetName() == templateName)
                ++count;
    return count;
}
