// Attachments of purchase requests leave the database only as a plain file name inside a
// private folder of the session, and a file the system would run is never opened: whatever name
// or content the database holds, viewing cannot write elsewhere or start a program.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace korva::requisitions {

// The largest attachment the database takes: the embedded engine's longest value (SQLite's
// default length limit).
inline constexpr std::int64_t kMaxAttachmentBytes = 1'000'000'000;

// The stored name reduced to a plain file name: folders, drive letters, ".." and characters no
// file system takes are gone; "anexo" when nothing is left.
QString attachmentBaseName(const QString& stored_name);

// A file the system would execute rather than show: programs, scripts, shortcuts, installers,
// by its name's extension or by its first bytes (a program or a script header).
bool isExecutableAttachment(const QString& file_name, const std::vector<std::uint8_t>& contents);

// A folder of this session under `temporary_folder`, readable by the user only, made at the
// first call and removed when the process ends.
QString privateAttachmentFolder(const QString& temporary_folder);

// The bytes of a file to store as an attachment. Throws std::runtime_error with a message for
// the user when the file cannot be read or is larger than `max_bytes`.
std::vector<std::uint8_t> readAttachmentFile(const QString& path,
                                             std::int64_t max_bytes = kMaxAttachmentBytes);

// Writes `contents` to `path`, readable by the user only. Throws std::runtime_error with a
// message for the user when it cannot.
void writeAttachmentFile(const QString& path, const std::vector<std::uint8_t>& contents);

}  // namespace korva::requisitions
