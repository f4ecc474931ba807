/*
 * Holds the player-facing texts as string views fixed at compile time, so using one allocates
 * nothing until it is copied into an answer. HttpServer.cpp puts those for refused requests,
 * failures and the operations paths into the message field of its JSON answers. Some texts repeat
 * limits that other code enforces, so a change to such a rule needs its text changed too.
 */
#pragma once

#include <string_view>

namespace server {

/// What the server tells the player, in the game's language.
namespace messages {

inline constexpr std::string_view signedIn = "Đăng nhập thành công !";
inline constexpr std::string_view registered = "Đăng ký thành công !";
inline constexpr std::string_view questSaved = "Đã ghi nhận tiến độ nhiệm vụ !";
inline constexpr std::string_view signedOut = "Đã đăng xuất !";

/// One message for an unknown account and a wrong password, so names cannot be probed.
inline constexpr std::string_view wrongLogin = "Tài khoản hoặc mật khẩu không đúng !";
inline constexpr std::string_view nameTaken = "Tài khoản đã tồn tại !";
inline constexpr std::string_view badRequest = "Yêu cầu không hợp lệ !";
// The 6 and 32 repeat the limits in validName(), which counts code points after composing the
// name.
inline constexpr std::string_view badName =
    "Tài khoản cần từ 6 đến 32 ký tự, không chứa ký tự ẩn hay ký tự điều khiển và không bắt đầu hay kết thúc bằng khoảng trắng !";
inline constexpr std::string_view banned = "Tài khoản này đã bị khóa !";
// The 6 and 128 repeat the limits in validPassword().
inline constexpr std::string_view badPassword = "Mật khẩu cần từ 6 đến 128 ký tự !";
inline constexpr std::string_view badEmail = "E-mail không hợp lệ !";
inline constexpr std::string_view badQuest = "Nhiệm vụ hoặc tiến độ không hợp lệ !";
inline constexpr std::string_view wrongChecksum = "Phiên bản trò chơi không khớp với máy chủ, hãy cập nhật trò chơi !";
inline constexpr std::string_view badToken = "Phiên đăng nhập đã hết hạn hoặc không hợp lệ, hãy đăng nhập lại !";
inline constexpr std::string_view runQueued = "Đã gửi lượt chơi, máy chủ sẽ kiểm tra lại !";
inline constexpr std::string_view badReplay = "Bản ghi lượt chơi không hợp lệ !";
inline constexpr std::string_view badBoard = "Bảng xếp hạng không hợp lệ !";
inline constexpr std::string_view noReplay = "Không tìm thấy bản ghi đã kiểm tra của lượt chơi này !";
inline constexpr std::string_view tooMany = "Bạn đã thử quá nhiều lần, hãy thử lại sau ít phút !";
// Sent with 413 when a body is over the limit of its path.
inline constexpr std::string_view tooLarge = "Dữ liệu gửi lên quá lớn !";
// Also the answer to an address that may not read /metrics.
inline constexpr std::string_view notFound = "Không tìm thấy địa chỉ này !";
inline constexpr std::string_view wrongMethod = "Địa chỉ này không nhận kiểu yêu cầu đó !";
inline constexpr std::string_view running = "Máy chủ đang chạy !";
inline constexpr std::string_view ready = "Máy chủ sẵn sàng !";
// Sent with 503 when the readiness check's database call throws.
inline constexpr std::string_view notReady = "Máy chủ chưa kết nối được cơ sở dữ liệu !";
// Sent with 500 in place of the exception's own text.
inline constexpr std::string_view serverError = "Máy chủ đang gặp sự cố, hãy thử lại sau !";

}  // namespace messages

}  // namespace server
