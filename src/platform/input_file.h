// Every file a program of the suite reads comes through here first. A project folder
// may arrive from anyone, so a name a reader opens may stand for a link to a device
// that never ends (/dev/zero), a FIFO whose open would wait for a writer forever, or
// a file far larger than any model the limits allow: all of them are refused before
// a byte is read or memory is taken for them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// The largest file a reader takes when nobody set a limit (the console programs):
// far beyond any model of the shipped limits, far below what would exhaust memory.
constexpr std::uintmax_t default_input_size_limit = std::uintmax_t(8) << 30;

// The largest file a reader takes from now on: the window sets it from the model
// limits it sizes its arrays with. 0 sets the default back.
void set_input_size_limit(std::uintmax_t bytes);
std::uintmax_t input_size_limit();

// The most bytes one reader's input can need: a reader that knows the counts of its
// model (the structure's nodes and elements, the limits of vyk.dyn) refuses a larger
// file before it takes memory for it, and says what it expected. A bound of 0 bytes
// leaves the process limit above alone; a bound never raises that limit.
struct InputBound {
    std::uintmax_t bytes = 0;
    std::string expected;  // what the bound stands for, e.g. "12 nodes and 5 elements"
};

// Why a file of `size` bytes is beyond `bound` or the process limit: "" when within.
std::string input_size_refusal(std::uintmax_t size, const InputBound& bound = {});

// Why `path` cannot be read as input, in English: "" for a regular file (after
// links) of at most input_size_limit() bytes and within `bound`. What is no file is
// named as what it is: "is a named pipe, not a file", "is a device, not a file", "is a
// folder, not a file" ("is not a regular file" for anything else). A missing file
// gives "cannot be opened"; one the user may not read (its mode, or a folder on its
// way) "cannot be read (Permission denied)". Opens nothing but a regular file, so a
// FIFO is not waited for.
std::string input_file_refusal(const std::string& path, const InputBound& bound = {});

// The same in German: "ist eine benannte Pipe, keine Datei", "ist ein Geraet, keine
// Datei", ...
std::string input_file_refusal_german(const std::string& path, const InputBound& bound = {});

// Whether `path` is a file this process may not read (its mode, or a folder on its way
// that it may not search): no missing and no damaged file, but one whose permission
// the user can give.
bool read_permission_denied(const std::string& path);

// The line a program says of its input `name` (found at `path`) when it cannot take
// it, in German or English: "" when it can; "<name> nicht gefunden" / "<name> not
// found" when nothing stands under the name; otherwise the name and the refusal,
// "vyki1.stl ist eine benannte Pipe, keine Datei" / "vyki1.stl is a named pipe, not a
// file". Every program that opens an input it was given by name says it this way.
std::string input_refusal_line(const std::string& path, const std::string& name, bool german);

// What a reader says of a file it could not open: the refusal above, or "cannot be
// opened" (a missing file).
std::string unreadable_input_text(const std::string& path, const InputBound& bound = {});

// Whether an optional input stands in its folder at all: any name, whatever it is or
// points at (a dangling link included). A name that is there but refused above is no
// missing file: a program names it and stops rather than going on without it. A name
// behind a folder that may not be searched counts as there.
bool input_present(const std::string& path);

// fopen for reading ("r" or "rb") that takes a regular file within the limit only.
// The file is opened without waiting (a FIFO would wait for a writer) and looked at
// through its descriptor, so what is checked is what is read. Null with errno set
// (EINVAL for a file of another kind, EFBIG for one beyond the limit) otherwise.
std::FILE* open_input_file(const std::string& path, const char* mode = "rb", const InputBound& bound = {});

// The same as a descriptor (O_RDONLY | O_CLOEXEC), -1 with errno set.
int open_input_descriptor(const std::string& path, const InputBound& bound = {});

}  // namespace platform
