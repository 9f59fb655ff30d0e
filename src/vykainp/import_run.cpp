#include "vykainp/import_run.h"

#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykainp/text_output.h"

#include <algorithm>
#include <cerrno>

namespace vykainp {

namespace {

ElementKind kind_of(int type) {
    const ElementTypeFacts& facts = element_type_facts(type);
    return {facts.node_count, type, facts.default_integration_order};
}

const ElementKind element_kinds[] = {
    kind_of(element_type::tetrahedron4),
    kind_of(element_type::hexahedron8),
    kind_of(element_type::tetrahedron10),
    kind_of(element_type::hexahedron20),
};

}  // namespace

const ElementKind* element_kind_for_nodes(int nodes) {
    for (const ElementKind& kind : element_kinds)
        if (kind.nodes == nodes) return &kind;
    return nullptr;
}

const ElementKind* element_kind_named(std::string_view name) {
    for (const ElementKind& kind : element_kinds)
        if (is_imported_as(name, kind.structure_type)) return &kind;
    return nullptr;
}

ImportRun::ImportRun(std::string folder, std::ostream& console, const std::string& deck_name)
    : folder_(std::move(folder)), console_(console) {
    deck.set_name(deck_name);
}

ImportRun::~ImportRun() { close_log(); }

std::string ImportRun::path(std::string_view name) const {
    if (folder_.empty() || folder_ == ".") return std::string(name);
    std::string full = folder_;
    if (full.back() != '/') full.push_back('/');
    full.append(name);
    return full;
}

bool ImportRun::open_log() {
    close_log();
    // Like every output: a fresh temporary file (whatever stood under its name, a
    // planted link included, is removed first, never written through), renamed over
    // the log when the run ends.
    log_ = open_temporary_beside(path(file_name::vykainp_log), log_temporary_);
    return log_ != nullptr;
}

void ImportRun::close_log() {
    if (log_ == nullptr) return;
    // A log cut by a full disk must not pass for the whole one: the earlier log stays.
    errno = 0;
    if ((std::fflush(log_) != 0 || std::ferror(log_)) && log_error_ == 0) log_error_ = errno != 0 ? errno : EIO;
    if (std::fclose(log_) != 0 && log_error_ == 0) log_error_ = errno;
    log_ = nullptr;
    if (log_error_ == 0 && !replace_with_temporary(log_temporary_, path(file_name::vykainp_log))) log_error_ = errno;
    if (log_error_ != 0) std::remove(log_temporary_.c_str());
    log_temporary_.clear();
}

void ImportRun::log(std::string_view text) {
    if (log_ == nullptr) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), log_) != text.size() && log_error_ == 0)
        log_error_ = errno != 0 ? errno : EIO;
    // The caller judges the log while the run may still be cut short: keep it current.
    if (std::fflush(log_) != 0 && log_error_ == 0) log_error_ = errno;
}

std::string ImportRun::output_path(const char* name) {
    staged_.push_back(name);
    return outputs_.stage(path(name));
}

PassOutcome ImportRun::commit_outputs() {
    if (!outputs_.commit()) {
        std::string name = outputs_.failed();
        name.erase(0, name.rfind('/') + 1);
        return cannot_write(name, outputs_.error());
    }
    for (const char* name : import_outputs)
        if (std::find(staged_.begin(), staged_.end(), std::string_view(name)) == staged_.end())
            platform::delete_file(path(name));
    staged_.clear();
    return PassOutcome::success();
}

void ImportRun::remove_outputs() {
    outputs_.discard();
    staged_.clear();
    for (const char* name : import_outputs) platform::delete_file(path(name));
}

PassOutcome ImportRun::cannot_write(const std::string& name, int error) {
    write_failed_ = true;
    report(said("Kann Zieldatei nicht \303\266ffnen\n", "Cannot open the target file\n"));
    report(text_printf(german() ? "### %s kann nicht geschrieben werden: %s\n" : "### %s cannot be written: %s\n",
                       name.c_str(), error_reason(error).c_str()));
    return PassOutcome::cannot_open();
}

void ImportRun::print(std::string_view text) { console_ << text << std::flush; }

void ImportRun::report(std::string_view text) {
    print(text);
    log(text);
}

PassOutcome ImportRun::fail(int code, std::string_view why) {
    // The cause is the log's first "###" line, which the program shows in its status
    // bar: the code's line after it only says which part of the deck failed.
    if (!why.empty()) log("### ");
    log(why);
    return PassOutcome::error(code);
}

PassOutcome ImportRun::cannot_open(std::string_view message) {
    report(message);
    return PassOutcome::cannot_open();
}

PassOutcome ImportRun::cannot_open_target() {
    // Octal escapes end after three digits, so the umlaut needs no split literal.
    return cannot_open(said("Kann Zieldatei nicht \303\266ffnen\n", "Cannot open the target file\n"));
}

PassOutcome ImportRun::cannot_open_metafile(const char* name) {
    return cannot_open(
        text_printf(german() ? "Kann Metadatei %s nicht \303\266ffnen\n" : "Cannot open the metafile %s\n", name));
}

void remove_files(const ImportRun& run, std::initializer_list<const char*> names) {
    for (const char* name : names) platform::delete_file(run.path(name));
}

}  // namespace vykainp
