#pragma once

#include "meta/model/QuestMng.h"

class WebIO;

/// Sends the quest manager's uploads through the web client to "/player/quest", and reads
/// each answer's status: "200" taken, "400" refused for good, "401" the session ended,
/// anything else or none: kept for the next save or sign-in.
QuestMng::Post questPostThrough(WebIO& web);

/// How a status read from the server's answer counts for an upload.
QuestUploadAnswer uploadAnswerOf(const std::string& status);
