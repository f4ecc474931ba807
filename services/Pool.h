#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "services/PoolCfg.h"

class PoolMember;

/// Hands out copies of templates by name, reusing a free copy (one not active in the
/// hierarchy) before making a new one. Reached through Singleton<Pool>.
class Pool : public engine::Behaviour {
public:
    std::shared_ptr<PoolCfg> poolCfg;

    /// A copy of the template `templateName` at world position `local`, activated as
    /// `isActive`; nullptr for an unknown name.
    engine::GameObject* GetMember(engine::Vec3 local, const std::string& templateName, bool isActive);

    /// Every copy any pool has made and not lost to destruction (as of the last request).
    static std::size_t memberCount();
    /// The copies made of one template.
    static std::size_t copiesOf(const std::string& templateName);

private:
    /// One copy as the pool made it, with its tag kept so that a search reads no component list.
    struct Copy {
        engine::Ref<engine::GameObject> object;
        engine::Ref<PoolMember> tag;
    };

    std::shared_ptr<const engine::content::Template> GetTemplate(const std::string& templateName) const;
    /// The oldest copy of `templateName` not in use, or nullptr.
    static engine::GameObject* freeCopy(const std::string& templateName);

    /// Every copy by template name, each list oldest first: a request looks at its own only.
    static inline std::unordered_map<std::string, std::vector<Copy>> copiesByName;
};
