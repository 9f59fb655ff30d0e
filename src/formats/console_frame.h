// The frame every console program of the suite runs in, as a Linux user expects it:
// "--help" says how the program is called, the errors of a failed run reach standard
// error (they stay in the program's log as well), in the language of "vyk.dyn", and
// a failed run ends with a status other than 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace console_frame {

// The words a program takes after its name, in order. Each slot holds the words it
// accepts (a word ending in "*" accepts every word that begins with the rest), or
// none for a free word: a file name or a number, never an option ("-x", "--x"). The
// first `required` slots must be given; the others may be left off from the end.
struct Words {
    std::vector<std::vector<std::string>> slots;
    std::size_t required = 0;
};

// What is wrong with a call: "" when the words fit, else the refusal in `language`
// (the DimensionLanguage values) naming the word at fault.
std::string words_fault(const Words& words, const std::vector<std::string>& given, int language);

struct Program {
    const char* name;       // "vykainp"
    const char* arguments;  // what follows the name on the command line, "" for none
    const char* german;     // what the program does, in German
    const char* english;    // the same in English
    const char* log;        // its log in the working folder, nullptr when it keeps none
    bool needs_dimensions;  // it cannot run without "vyk.dyn" in the working folder
    // For a program that marks no line with "###": how many of the last lines it writes
    // to standard output say why a run failed.
    int closing_lines = 0;
    // What an exit status means, in the language given, or nullptr.
    const char* (*status_meaning)(int status, int language) = nullptr;
    // A status other than 0 that means done with a warning, not failed; 0 for none.
    int warning_status = 0;
    // Its standard output is not passed through the frame: a program that can end in a
    // signal handler would leave its last line in the frame's pipe.
    bool output_untouched = false;
    // A file of an earlier run that a refused run removes too, so that it never passes
    // for this run's result; nullptr for none.
    const char* earlier_output = nullptr;
    // The words it understands; nullptr takes any. A call with a word it does not know,
    // a word too many or a word missing is refused before any file is touched.
    const Words* words = nullptr;
    // It takes the working folder's run lock: a second run in the same folder would
    // share its job files and overwrite the log the first one points to, so it is
    // refused, naming the holder. A lock handed down by the window counts as its own.
    bool one_run_per_folder = false;
    // The files it writes in the working folder: what a killed run left of their
    // temporary files ("<name>.tmp") goes at the start.
    std::vector<std::string> outputs = {};
    // What it reads: files of the working folder it never writes, and the word of the
    // call that names its input file (counted from 0 after the program's name; -1 for
    // none). An output that is one of them, the same file under its own name or through
    // a link, is refused, as is one where a device, a pipe, a socket or a folder stands.
    std::vector<std::string> inputs = {};
    int input_word = -1;
    // false for a program whose outputs are its inputs rewritten (the renumbering): it
    // names what stands under such a name itself, as the input it cannot read.
    bool outputs_checked = true;
};

// The usage text of `--help` in `language` (the DimensionLanguage values).
std::string usage_text(const Program& program, int language);

// The lines of a log that report errors: those starting with "###", in order.
std::vector<std::string> error_lines(const std::string& log_text);

// true when the log's error lines say that the run ended with errors (a program may
// still return 0 after writing so).
bool says_failed(const std::vector<std::string>& errors);

// Runs `body` in the working folder `folder` as `program`: "--help" or "-h" among the
// arguments prints the usage to standard output and returns 0 without running it; a
// call that does not fit the program's words is refused with the word at fault and
// the usage on standard error (status `usage_refused`), before anything is touched; a
// "vyk.dyn" that the program needs and cannot read is named on standard error with its
// path and the cause, in English (status `dimensions_unreadable`); a
// program of one_run_per_folder whose folder's run lock another process holds is
// refused naming that process (status `folder_busy`), and one whose run lock cannot be
// taken as a plain file of its own (a link, a folder, another user's file under its
// name, a full disk) is refused with the reason (status `lock_unavailable`), both
// before anything is touched. An output (of `outputs`) that is one of its inputs or where
// something else than a regular file stands is refused naming the file and what it is
// (status `output_refused`), before anything is touched. The
// temporary files a killed run left of the program's outputs are removed next.
// After the body: a status other than 0, or a log that says the run ended with
// errors, is a failure: its summary (with the meaning of the status, and the log to
// read, or that the log could not be written), the error lines of its standard output
// and log (or its closing lines) go to standard error, and the status is the body's,
// or 1 when the body returned 0.
// The status of a run refused for want of a readable "vyk.dyn", the same for every
// program: that of vykaexp, whose callers already take 1 for an unusable "vyk.dyn".
constexpr int dimensions_unreadable = 1;
// The status of a refused call: apart from every status the programs give themselves.
constexpr int usage_refused = 64;
// The status of a run refused because another one holds the working folder's run lock.
constexpr int folder_busy = 75;
// The status of a run refused because the working folder's run lock cannot be taken.
constexpr int lock_unavailable = 73;
// The status of a run refused because an output cannot be made where its name points:
// that of a lock that cannot be taken, the status for an output that cannot be made.
constexpr int output_refused = lock_unavailable;

int run(const Program& program, int argc, char** argv, const std::string& folder, const std::function<int()>& body);

}  // namespace console_frame
