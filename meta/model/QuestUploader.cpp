#include "meta/model/QuestUploader.h"

#include <memory>

#include "core/Events.h"
#include "engine/scene/Ref.h"
#include "io/WebIO.h"

QuestUploadAnswer uploadAnswerOf(const std::string& status) {
    if (status == "200") return QuestUploadAnswer::accepted;
    if (status == "400") return QuestUploadAnswer::refused;
    return QuestUploadAnswer::unanswered;  // a server in trouble: the amount waits
}

namespace {
engine::Routine nothingSent() { co_return; }
}  // namespace

QuestMng::Post questPostThrough(WebIO& web) {
    const engine::Ref<WebIO> client(web);
    return [client](QuestMng::Form fields, std::function<void(QuestUploadAnswer)> answered) -> engine::Routine {
        WebIO* const webIO = client.get();
        if (!webIO) {
            answered(QuestUploadAnswer::unanswered);
            return nothingSent();
        }
        WebForm form;
        for (auto& [name, value] : fields) form.AddField(std::move(name), std::move(value));
        // Each routine reports once: on the answer's status, or on no readable answer.
        auto reported = std::make_shared<bool>(false);
        return webIO->PostByForm(
            webIO->address("/player/quest"), std::move(form),
            [answered, reported] {
                if (!*reported) answered(QuestUploadAnswer::unanswered);
                *reported = true;
            },
            [answered, reported](const SignEvent& event) {
                if (!*reported) answered(uploadAnswerOf(event.status));
                *reported = true;
            });
    };
}
