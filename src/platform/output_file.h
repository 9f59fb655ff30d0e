// A converter puts its output in place by renaming a temporary file over the name it
// was given: whatever bears that name is replaced. Its own input would be lost, and a
// device or a FIFO the user named would turn into a plain file while the run reports
// success; so such an output is refused before anything is written or removed.
#pragma once

#include <string>

namespace platform {

// Whether `a` and `b` name one file: both there with the same device and inode (the
// same path, a hard or a symbolic link), or neither there yet and both paths leading to
// the same place, so that writing one would make the other.
bool same_file(const std::string& a, const std::string& b);

// Why a program reading `input` must not write `output`, in German or English: "" when
// it may (nothing stands there yet, or a regular file or a link to one that is not the
// input). "is the input file itself" / "ist die Eingabedatei selbst" when both name one
// file: the same path, a hard or a symbolic link (the same device and inode), or, while
// neither exists, two paths that lead to the same place. Anything else that is no
// regular file is named as input_file_refusal names it: "is a named pipe, not a file",
// "is a device, not a file", "is a folder, not a file", "is not a regular file" (a
// socket). Never opens either file, so a FIFO is not waited for.
std::string output_file_refusal(const std::string& input, const std::string& output, bool german);

// The same for an output that is compared with no input: "" when nothing stands under
// its name or a regular file (or a link to one) does, else what stands there, "is a
// device, not a file".
std::string output_kind_refusal(const std::string& output, bool german);

// The line a program says of such an output: "" when it may write it, else the name
// and the refusal, "in.step ist die Eingabedatei selbst".
std::string output_refusal_line(const std::string& input, const std::string& output, bool german);

// Whether the disk that holds `folder` is full, said for a program whose child wrote
// nothing: "" while there is room, else "disk full: 4096 bytes free in /work/p" /
// "Datentraeger voll: 4096 Bytes frei in /work/p". Full is less than a mebibyte left
// to this process (a write of a child fails once the last block is taken, so what is
// left then is far below it) or no file that can still be made.
std::string full_disk_text(const std::string& folder, bool german);

}  // namespace platform
