// An edit of a file on the disk, from the read to the write under the
// file's lock.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "dizevar/ini_editor.h"

namespace dizevar::detail {

// Room for what `edits` may add to a file's bytes, so that they are edited
// in the buffer they were read into.
size_t RoomToGrow(std::span<const TIniEdit> edits);

// Changes a file's bytes in place and tells what it did; the bytes are
// written only when it returns Changed. Throws EEditError to refuse.
using TBytesEdit = std::function<TEditResult(std::string& bytes)>;

// Runs `edit` on the bytes of the file at `file` (with `room` reserved
// beyond them) under the file's lock, and replaces the file safely with
// what it leaves when Changed; as EditINI does, a missing file is edited as
// an empty one and created only when changed. An EEditError it throws
// comes out naming the file.
TEditResult EditFileBytes(const std::filesystem::path& file, const TBytesEdit& edit, size_t room,
                          std::chrono::milliseconds lockWait);

}  // namespace dizevar::detail
