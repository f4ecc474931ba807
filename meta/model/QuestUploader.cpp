/*
 * Turns a web client into the function QuestMng calls to post one upload, and maps the server's
 * status text to an upload answer. The returned function builds the form, posts it and reports
 * through answered, which is how QuestMng learns the outcome of a request.
 */
#include "meta/model/QuestUploader.h"

#include <memory>

#include "core/Events.h"
#include "engine/scene/Ref.h"
#include "io/WebIO.h"
#include "protocol/Requests.h"

QuestUploadAnswer uploadAnswerOf(const std::string& status) {
    if (status == protocol::statusOk) return QuestUploadAnswer::accepted;
    if (status == protocol::statusRefused) return QuestUploadAnswer::refused;
    if (status == protocol::statusSignedOut) return QuestUploadAnswer::signedOut;
    return QuestUploadAnswer::unanswered;  // a server in trouble or busy: the amount waits
}

namespace {
engine::Routine nothingSent() { co_return; }
}  // namespace

QuestMng::Post questPostThrough(WebIO& web) {
    const engine::Ref<WebIO> client(web);
    return [client](QuestMng::Form fields, std::function<void(QuestUploadReply)> answered) -> engine::Routine {
        WebIO* const webIO = client.get();
        // Without a client the answer comes during this call, before the caller starts the empty
        // routine returned here.
        if (!webIO) {
            answered(QuestUploadReply{});
            return nothingSent();
        }
        WebForm form;
        for (auto& [name, value] : fields) form.AddField(std::move(name), std::move(value));
        // Each routine reports once: on the answer's status, or on no readable answer.
        auto reported = std::make_shared<bool>(false);
        // Both callbacks share one flag through the pointer, since each holds its own copy of the
        // captures.
        return webIO->PostByForm(
            webIO->address(protocol::questPath), std::move(form),
            [answered, reported] {
                if (!*reported) answered(QuestUploadReply{});
                *reported = true;
            },
            [answered, reported](const SignEvent& event) {
                if (!*reported) answered(QuestUploadReply{uploadAnswerOf(event.status), event.message});
                *reported = true;
            });
    };
}
