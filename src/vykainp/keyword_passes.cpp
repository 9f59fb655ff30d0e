#include "vykainp/keyword_passes.h"

#include <cerrno>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "platform/input_file.h"
#include "platform/ordered_work.h"
#include "vykainp/plain_records.h"
#include "vykainp/skipped_keywords.h"
#include "vykainp/step_conditions.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

// A deck cut short ends inside a section that ABAQUS/CAE always closes.
const char* const section_pairs[][2] = {
    {"Part", "End Part"},
    {"Instance", "End Instance"},
    {"Assembly", "End Assembly"},
    {"Step", "End Step"},
};

std::string quoted(std::string_view text) { return std::string(text); }

// A metafile's header line is written as blanks first and filled in once the pass
// knows its count, so it keeps the trailing blanks of its width.
void overwrite_header(std::string& text, const std::string& header, std::size_t width) {
    if (header.size() <= width) {
        text.replace(0, header.size(), header);
    } else {
        text.replace(0, width, header);
    }
}

// The flag word of "boundary.txt" and "load.txt": the digit d at place d when DOF d
// is set, "0" otherwise.
std::string flag_word(const bool* flags, int count) {
    std::string word;
    for (int d = 1; d <= count; ++d) word.push_back(flags[d] ? static_cast<char>('0' + d) : '0');
    return word;
}

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words of a metafile text: runs of characters between blanks and line ends.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_word_break(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !is_word_break(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The target word as the record files hold it: the name with its comma.
std::string_view target_name(std::string_view word) {
    return word.size() > 1 && word.back() == ',' ? word.substr(0, word.size() - 1) : word;
}

// The line breaks in the deck's bytes [from, to). The node and element blocks of a
// large deck are counted before they are read, to size their arrays: sixteen bytes a
// step, where a search from one break to the next costs a call for every short line.
std::size_t line_breaks(const AbaqusDeck& deck, std::size_t from, std::size_t to) {
    const char* p = deck.text().data() + from;
    const char* const end = deck.text().data() + to;
    std::size_t breaks = 0;
#if defined(__SSE2__)
    // Each compare gives -1 in the bytes that hold a break; subtracted, the bytes count
    // them up to 255, and summed across before they can overflow.
    const __m128i line_break = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const std::size_t steps = std::min<std::size_t>(static_cast<std::size_t>(end - p) / 16, 255);
        __m128i counts = zero;
        for (std::size_t k = 0; k < steps; ++k, p += 16)
            counts =
                _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), line_break));
        const __m128i sums = _mm_sad_epu8(counts, zero);
        breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
            static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; p < end; ++p) breaks += *p == '\n';
    return breaks;
}

// The most data lines the blocks can hold: their line ends, and one more each for a
// last line without one.
std::size_t data_line_bound(const AbaqusDeck& deck, const std::vector<const Keyword*>& blocks) {
    std::size_t lines = 0;
    for (const Keyword* block : blocks) lines += line_breaks(deck, block->data_begin, block->data_end) + 1;
    return lines;
}

}  // namespace

bool parse_dof_code(std::string_view text, DofCode& code) {
    std::size_t point = text.find('.');
    if (point == std::string_view::npos || point + 2 != text.size()) return false;
    long long node = 0;
    if (!parse_int(text.substr(0, point), node) || node < 0) return false;
    char digit = text[point + 1];
    if (digit < '0' || digit > '9') return false;
    code.node = node;
    code.dof = digit - '0';
    return true;
}

namespace {

// The position of a set member, or the reason it has none.
bool member_position(const AbaqusDeck& deck, std::size_t offset, long long number, const Numbering& numbering,
                     std::vector<long long>& members, std::string& problem) {
    long long at = 0;
    if (!numbering.to_position(number, at)) {
        problem = !numbering.renumbered()
            ? text_printf(german() ? "Zeile %zu: Nummer %lld liegt ausserhalb von 1 bis %lld.\n"
                                   : "Line %zu: number %lld lies outside 1 to %lld.\n",
                          deck.line_number(offset), number, numbering.count)
            : text_printf(german() ? "Zeile %zu: Nummer %lld ist nicht definiert.\n"
                                   : "Line %zu: number %lld is not defined.\n",
                          deck.line_number(offset), number);
        return false;
    }
    members.push_back(at);
    return true;
}

}  // namespace

DeckName split_instance(const AbaqusDeck& deck, std::string_view target) {
    DeckName name;
    name.name = target;
    const std::size_t dot = target.find('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    const std::string_view prefix = target.substr(0, dot);
    // Found through the deck's index of names: every name a condition uses is split here.
    for (std::size_t k : deck.defining("name", prefix)) {
        const Keyword* instance = &deck.keywords()[k];
        if (!instance->is("Instance")) continue;
        name.name = target.substr(dot + 1);
        name.instance = instance;
        return name;
    }
    return name;
}

namespace {

// Whether a keyword stands in an instance or in the part the instance is of.
bool in_instance(const AbaqusDeck& deck, const Keyword& keyword, const Keyword& instance) {
    if (deck.instance_of(keyword) == &instance) return true;
    const Keyword* part = deck.part_of(keyword);
    if (part == nullptr) return false;
    const std::string_view* part_name = part->option("name");
    const std::string_view* instanced = instance.option("part");
    return part_name != nullptr && instanced != nullptr && equal_ignoring_case(*part_name, *instanced);
}

}  // namespace

bool instance_is_single(const AbaqusDeck& deck, const Keyword& instance, std::string& problem) {
    const std::string_view* part = instance.option("part");
    if (part == nullptr) return true;
    int count = 0;
    for (std::size_t k : deck.defining("part", *part))
        if (deck.keywords()[k].is("Instance")) ++count;
    if (count <= 1) return true;
    const std::string_view* name = instance.option("name");
    problem = text_printf(german() ? "Instanz %s: Teil %s hat %d Instanzen, die Strukturdatei nimmt sein Netz nur "
                                     "einmal auf.\n"
                                   : "Instance %s: part %s has %d instances; the structure file takes its mesh only "
                                     "once.\n",
                          std::string(name != nullptr ? *name : std::string_view()).c_str(), std::string(*part).c_str(),
                          count);
    return false;
}

std::vector<const Keyword*> definitions_in_scope(const AbaqusDeck& deck, const std::vector<const Keyword*>& candidates,
                                                 const DeckName& name, const Keyword* context) {
    const Keyword* instance = name.instance;
    const Keyword* part = nullptr;
    if (instance == nullptr && context != nullptr) {
        instance = deck.instance_of(*context);
        if (instance == nullptr) part = deck.part_of(*context);
    }
    std::vector<const Keyword*> found;
    for (const Keyword* candidate : candidates) {
        const bool in_scope = instance != nullptr ? in_instance(deck, *candidate, *instance)
            : part != nullptr                     ? deck.part_of(*candidate) == part
                              : deck.part_of(*candidate) == nullptr && deck.instance_of(*candidate) == nullptr;
        if (in_scope) found.push_back(candidate);
    }
    // A name the deck defines only in another scope is taken from there, as the import
    // has always read the decks of other programs; one named through an instance is not.
    if (found.empty() && name.instance == nullptr) found = candidates;
    return found;
}

namespace {

// Sets may list other sets among their members; a chain this deep is a loop.
constexpr int deepest_set_nesting = 32;

bool collect_set_members(const AbaqusDeck& deck, std::string_view keyword, std::string_view option,
                         std::string_view target, const Keyword* context, const Numbering& numbering,
                         std::vector<long long>& members, std::string& problem, int depth);

// Adds the members listed by one set card: numbers, and the members of the sets
// that a set card names among them, as ABAQUS reads them.
bool append_set_card(const AbaqusDeck& deck, const Keyword& card, std::string_view keyword, std::string_view option,
                     std::string_view target, const Numbering& numbering, std::vector<long long>& members,
                     std::string& problem, int depth) {
    const bool generate = card.has_option("generate");
    // A node block lists its members first on each of its lines.
    const bool block = card.is("Node");
    std::vector<std::string_view> fields;
    DataLines data(deck, card);
    std::string_view data_line;
    std::size_t i = 0;
    while (data.next(data_line, i)) {
        split_fields(data_line, fields);
        if (block) fields.resize(1);
        if (generate && !block) {
            long long first = 0, last = 0, step = 1;
            bool ok = fields.size() >= 2 && parse_int(fields[0], first) && parse_int(fields[1], last);
            if (ok && fields.size() >= 3 && !fields[2].empty()) ok = parse_int(fields[2], step);
            if (!ok || step <= 0) {
                problem =
                    text_printf(german() ? "Zeile %zu: generate braucht Anfang, Ende und eine Schrittweite ueber 0.\n"
                                         : "Line %zu: generate needs a first, a last and a step above 0.\n",
                                deck.line_number(i));
                return false;
            }
            // The step past the last member is not taken: near the largest number it
            // would overflow. The distance is exact unsigned, as first <= n <= last.
            for (long long n = first; n <= last; n += step) {
                if (!member_position(deck, i, n, numbering, members, problem)) return false;
                if (static_cast<unsigned long long>(step) >
                    static_cast<unsigned long long>(last) - static_cast<unsigned long long>(n))
                    break;
            }
            continue;
        }
        for (std::string_view field : fields) {
            if (field.empty()) continue;
            long long member = 0;
            if (parse_int(field, member)) {
                if (!member_position(deck, i, member, numbering, members, problem)) return false;
                continue;
            }
            if (block) {
                problem = text_printf(german() ? "Zeile %zu: Mitglied %s der Menge %s ist keine Nummer.\n"
                                               : "Line %zu: member %s of the set %s is no number.\n",
                                      deck.line_number(i), quoted(field).c_str(), quoted(target).c_str());
                return false;
            }
            // A member of an instance's mesh named through the instance: "Part-1-1.12".
            const DeckName qualified = split_instance(deck, field);
            if (qualified.instance != nullptr && parse_int(qualified.name, member)) {
                if (!instance_is_single(deck, *qualified.instance, problem)) return false;
                if (!member_position(deck, i, member, numbering, members, problem)) return false;
                continue;
            }
            if (depth >= deepest_set_nesting) {
                problem = text_printf(
                    german() ? "Zeile %zu: Menge %s enthaelt sich selbst.\n" : "Line %zu: set %s contains itself.\n",
                    deck.line_number(i), quoted(target).c_str());
                return false;
            }
            if (!collect_set_members(deck, keyword, option, field, &card, numbering, members, problem, depth + 1))
                return false;
        }
    }
    return true;
}

// Adds the members of the set named target where it is used (context, nullptr for the
// step), unsorted.
bool collect_set_members(const AbaqusDeck& deck, std::string_view keyword, std::string_view option,
                         std::string_view target, const Keyword* context, const Numbering& numbering,
                         std::vector<long long>& members, std::string& problem, int depth) {
    // Cards of one name add up, as ABAQUS reads them; names are found in any
    // letter case. A node block that names a set (*Node, nset=) holds its members
    // too, and an element block its elements (*Element, elset=).
    const DeckName name = split_instance(deck, target);
    if (name.instance != nullptr && !instance_is_single(deck, *name.instance, problem)) return false;
    const bool nodes = equal_ignoring_case(keyword, "Nset");
    const std::string_view block = nodes ? "Node" : "Element";
    const std::string_view block_option = nodes ? "nset" : "elset";
    std::vector<std::size_t> defining;
    for (std::size_t k : deck.defining(block_option, name.name))
        if (deck.keywords()[k].is(block)) defining.push_back(k);
    for (std::size_t k : deck.defining(option, name.name)) {
        const Keyword& candidate = deck.keywords()[k];
        if (!candidate.is(block) && candidate.is(keyword)) defining.push_back(k);
    }
    // In deck order, as the cards add up.
    std::sort(defining.begin(), defining.end());
    std::vector<const Keyword*> candidates;
    candidates.reserve(defining.size());
    for (std::size_t k : defining) candidates.push_back(&deck.keywords()[k]);
    const std::vector<const Keyword*> definitions = definitions_in_scope(deck, candidates, name, context);
    if (definitions.empty()) {
        problem = text_printf(german() ? "Menge %s (*%s, %s=%s) nicht gefunden.\n" : "Set %s (*%s, %s=%s) not found.\n",
                              quoted(target).c_str(), quoted(keyword).c_str(), quoted(option).c_str(),
                              quoted(name.name).c_str());
        return false;
    }
    for (const Keyword* definition : definitions) {
        if (!nodes && definition->is("Element")) {
            const auto taken = std::find_if(numbering.blocks.begin(), numbering.blocks.end(),
                                            [&](const Numbering::Block& b) { return b.offset == definition->offset; });
            if (taken == numbering.blocks.end()) {
                problem =
                    text_printf(german() ? "Menge %s besteht aus Elementen, die nicht uebernommen werden (Zeile %zu).\n"
                                         : "Set %s consists of elements that are not imported (line %zu).\n",
                                quoted(target).c_str(), deck.line_number(definition->offset));
                return false;
            }
            for (std::size_t k = taken->begin; k < taken->end; ++k)
                if (!member_position(deck, definition->offset, numbering.number_at(k), numbering, members, problem))
                    return false;
            continue;
        }
        if (!append_set_card(deck, *definition, keyword, option, target, numbering, members, problem, depth))
            return false;
    }
    return true;
}

}  // namespace

bool resolve_set_members(const AbaqusDeck& deck, std::string_view keyword, std::string_view option,
                         std::string_view target, const Numbering& numbering, std::vector<long long>& members,
                         std::string& problem, const Keyword* context) {
    members.clear();
    long long single = 0;
    // A node or element number, bare or named through an instance ("Part-1-1.12").
    const DeckName qualified = split_instance(deck, target);
    if (parse_int(qualified.name, single)) {
        if (qualified.instance != nullptr && !instance_is_single(deck, *qualified.instance, problem)) return false;
        long long at = 0;
        if (!numbering.to_position(single, at)) {
            problem = !numbering.renumbered()
                ? text_printf(german() ? "Nummer %lld liegt ausserhalb von 1 bis %lld.\n"
                                       : "Number %lld lies outside 1 to %lld.\n",
                              single, numbering.count)
                : text_printf(german() ? "Nummer %lld ist nicht definiert.\n" : "Number %lld is not defined.\n",
                              single);
            return false;
        }
        members.push_back(at);
        return true;
    }
    if (!collect_set_members(deck, keyword, option, target, context, numbering, members, problem, 0)) return false;
    // A node named by two cards is still one member.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return true;
}

namespace {

// The numbers of the deck's nodes or elements in file order, with the byte offsets of
// their lines. A deck numbered 1, 2, 3 ... (as meshers write them) needs neither list:
// they are only written from the first number that breaks the run on, so that a large
// deck does not pay the fresh memory of two arrays it never reads.
class FileOrderNumbers {
public:
    // `most`: the most numbers the blocks can hold, the room a list takes at once.
    explicit FileOrderNumbers(std::size_t most) : most_(most) {}
    void add(long long number, std::size_t offset) {
        if (!listed_) {
            if (number == static_cast<long long>(count_) + 1) {
                ++count_;
                return;
            }
            list_the_run();
        }
        numbers_.push_back(number);
        offsets_.push_back(offset);
        ++count_;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // False while every number equals its position.
    bool listed() const { return listed_; }
    long long number(std::size_t k) const { return listed_ ? numbers_[k] : static_cast<long long>(k) + 1; }
    // The offset of a listed number's line; a number of the run before the first one
    // out of order is never named in a message (it can clash with none of the later).
    std::size_t offset(std::size_t k) const { return listed_ ? offsets_[k] : 0; }
    LargeVector<long long> take_numbers() { return std::move(numbers_); }
    // Numbers that go on from the last, as many as count, while none is listed: the
    // run they continue stays unlisted.
    void add_run(std::size_t count) { count_ += count; }

private:
    void list_the_run() {
        listed_ = true;
        const std::size_t room = std::max(most_, count_ + 1);
        numbers_.reserve(room);
        offsets_.reserve(room);
        for (std::size_t k = 1; k <= count_; ++k) numbers_.push_back(static_cast<long long>(k));
        offsets_.assign(count_, 0);
    }
    std::size_t most_;
    std::size_t count_ = 0;
    bool listed_ = false;
    LargeVector<long long> numbers_;
    LargeVector<std::size_t> offsets_;
};

// The numbering of the deck's nodes or elements, given in file order: numbers that
// run 1, 2, 3 ... stay; any others (gaps, another start, another order) become their
// positions, and the log lists every number that changes.
bool number_in_file_order(ImportRun& run, const AbaqusDeck& deck, const char* german_word, const char* english_word,
                          const FileOrderNumbers& list, Numbering& numbering, std::string& problem) {
    const char* const word = said(german_word, english_word);
    numbering.count = static_cast<long long>(list.size());
    numbering.position.clear();
    numbering.sorted.clear();
    if (!list.listed()) return true;
    const auto numbers = [&list](std::size_t k) { return list.number(k); };
    const auto offsets = [&list](std::size_t k) { return list.offset(k); };
    const std::size_t count = list.size();
    bool in_order = true;
    long long largest = 0;
    for (std::size_t k = 0; k < count; ++k) {
        in_order = in_order && numbers(k) == static_cast<long long>(k) + 1;
        if (numbers(k) < 1 || numbers(k) > INT32_MAX) {
            problem = text_printf(german() ? "Zeile %zu: %s %lld: Nummern liegen zwischen 1 und %d.\n"
                                           : "Line %zu: %s %lld: numbers lie between 1 and %d.\n",
                                  deck.line_number(offsets(k)), word, numbers(k), INT32_MAX);
            return false;
        }
        largest = std::max(largest, numbers(k));
    }
    if (in_order) return true;
    std::string map = text_printf(
        german() ? "%s werden in Dateireihenfolge neu nummeriert:\n" : "%ss are numbered in file order:\n", word);
    const auto defined_twice = [&](std::size_t k) {
        problem = text_printf(
            german() ? "Zeile %zu: %s %lld ist doppelt definiert.\n" : "Line %zu: %s %lld is defined twice.\n",
            deck.line_number(offsets(k)), word, numbers(k));
        return false;
    };
    // A table indexed by number costs its largest number in memory and time: it is
    // taken only while that stays within a few times the count.
    if (largest <= 4 * numbering.count + 65536) {
        numbering.position.assign(static_cast<std::size_t>(largest) + 1, 0);
        for (std::size_t k = 0; k < count; ++k) {
            std::int32_t& at = numbering.position[static_cast<std::size_t>(numbers(k))];
            if (at != 0) return defined_twice(k);
            at = static_cast<std::int32_t>(k + 1);
        }
    } else {
        numbering.sorted.resize(count);
        for (std::size_t k = 0; k < count; ++k) numbering.sorted[k] = {numbers(k), static_cast<std::int32_t>(k + 1)};
        std::sort(numbering.sorted.begin(), numbering.sorted.end());
        for (std::size_t k = 1; k < numbering.sorted.size(); ++k)
            if (numbering.sorted[k].first == numbering.sorted[k - 1].first)
                return defined_twice(static_cast<std::size_t>(numbering.sorted[k].second) - 1);
    }
    for (std::size_t k = 0; k < count; ++k)
        if (numbers(k) != static_cast<long long>(k) + 1)
            map += text_printf("%s %lld -> %zu\n", word, numbers(k), k + 1);
    run.log(map);
    return true;
}

// From this size on a node or element block is read in two halves side by side: their
// lines are most of a large deck's bytes.
constexpr std::size_t split_block_from = std::size_t(4) << 20;

// A node line: its number and coordinates; false for a line that is none. A coordinate
// left out or left empty is 0, as ABAQUS reads it: the nodes of a plane model give x
// and y only.
bool parse_node_line(std::string_view line, long long& number, double* xyz) {
    FieldReader fields(line);
    std::string_view field;
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    bool ok = fields.next(field) && parse_int(field, number);
    for (int c = 0; ok && c < 3; ++c)
        if (fields.next(field) && !field.empty()) ok = parse_real(field, xyz[c]);
    return ok;
}

std::string wrong_node_line(const AbaqusDeck& deck, std::size_t offset) {
    // A line of a node file or an included file is named with its file.
    const std::string& file = deck.file_of(offset);
    if (file != deck.name())
        return text_printf(
            german() ? "%s, Zeile %zu: Knotenzeile ist fehlerhaft.\n" : "%s, line %zu: the node line is wrong.\n",
            file.c_str(), deck.line_number(offset));
    return text_printf(german() ? "Zeile %zu: Knotenzeile ist fehlerhaft.\n" : "Line %zu: the node line is wrong.\n",
                       deck.line_number(offset));
}

// Reads the node lines of the deck's bytes [from, to) into the run's coordinates and
// numbers; false with the reason in problem.
bool read_node_lines(ImportRun& run, std::size_t from, std::size_t to, FileOrderNumbers& numbers,
                     std::string& problem) {
    DataLines data(run.deck, from, to);
    std::string_view line;
    std::size_t i = 0;
    while (data.next(line, i)) {
        long long number = 0;
        double xyz[3];
        if (!parse_node_line(line, number, xyz)) {
            problem = wrong_node_line(run.deck, i);
            return false;
        }
        run.coordinates.insert(run.coordinates.end(), xyz, xyz + 3);
        numbers.add(number, i);
    }
    return true;
}

// What the reader of a block's second half found, handed over at its end: it works
// on its own stack, so that its writes share no cache line with the first half's.
struct SecondHalf {
    std::size_t count = 0;
    long long first_number = 0;
    bool whole = false;  // every line of it read, each record's number the one after the last
};

// The room of a large block read in two halves in one of the run's arrays, `width`
// values a record: the first half fills it from the records before the block on, the
// second half from after the most records the first half's lines can hold. The
// halves meet at the first line after the block's middle byte.
template <class Values>
class BlockHalves {
public:
    using Value = typename Values::value_type;

    BlockHalves(const AbaqusDeck& deck, const Keyword& block, Values& values, std::size_t width)
        : values_(values), width_(width), base_(values.size() / width) {
        const char* const text = deck.text().data();
        const std::size_t half = block.data_begin + (block.data_end - block.data_begin) / 2;
        const void* at_break = std::memchr(text + half, '\n', block.data_end - half);
        if (at_break == nullptr) return;
        middle_ = static_cast<std::size_t>(static_cast<const char*>(at_break) - text) + 1;
        if (middle_ >= block.data_end) {
            middle_ = 0;
            return;
        }
        first_lines_ = line_breaks(deck, block.data_begin, middle_);
        const std::size_t second_lines = line_breaks(deck, middle_, block.data_end) + 1;
        // Within the room reserved for the blocks' lines: nothing moves.
        values_.resize((base_ + first_lines_ + second_lines) * width_);
    }
    // 0 where the block has no line after its middle: it is read at once.
    std::size_t middle() const { return middle_; }
    // Where the first half's record k goes, and the second half's first.
    Value* first(std::size_t k) { return values_.data() + (base_ + k) * width_; }
    Value* second() { return first(first_lines_); }
    // Keeps the second half's records after the first half's `first_count` where the
    // first half ended on a whole record (`first_whole`) and the second half's numbers
    // go on from the first half's, which stay unlisted; true then. Else the array ends
    // after the first half's records, for the second half to be read again.
    bool keep(bool first_whole, std::size_t first_count, const SecondHalf& half, FileOrderNumbers& numbers) {
        if (first_whole && half.whole && half.count > 0 && !numbers.listed() &&
            half.first_number == static_cast<long long>(numbers.size()) + 1) {
            if (first_count < first_lines_)
                std::memmove(first(first_count), second(), half.count * width_ * sizeof(Value));
            values_.resize((base_ + first_count + half.count) * width_);
            numbers.add_run(half.count);
            return true;
        }
        values_.resize((base_ + first_count) * width_);
        return false;
    }

private:
    Values& values_;
    std::size_t width_;
    std::size_t base_;
    std::size_t middle_ = 0;
    std::size_t first_lines_ = 0;
};

// Reads a large node block in two halves, the second on a thread of its own (see
// BlockHalves). Its nodes are kept where their numbers go on from the first half's;
// otherwise, or where the second half has a line that is no node, the second half is
// read again here, so that the nodes, their numbers and every message stay those of
// one reading.
bool read_node_block_in_halves(ImportRun& run, const Keyword& block, FileOrderNumbers& numbers, std::string& problem) {
    const AbaqusDeck& deck = run.deck;
    BlockHalves<UnsetLargeVector<double>> halves(deck, block, run.coordinates, 3);
    const std::size_t middle = halves.middle();
    if (middle == 0) return read_node_lines(run, block.data_begin, block.data_end, numbers, problem);

    SecondHalf second;
    alignas(64) std::atomic<bool> stop{false};
    std::thread reader([&] {
        double* into = halves.second();
        std::size_t count = 0;
        long long first_number = 0;
        bool whole = true;
        DataLines data(deck, middle, block.data_end);
        std::string_view line;
        std::size_t offset = 0;
        while (whole && data.next(line, offset)) {
            long long number = 0;
            whole = !stop.load(std::memory_order_relaxed) && parse_node_line(line, number, into);
            if (count == 0) first_number = number;
            whole = whole && number == first_number + static_cast<long long>(count);
            into += 3;
            ++count;
        }
        second = {count, first_number, whole};
    });
    std::size_t first_count = 0;
    bool first_read = true;
    DataLines data(deck, block.data_begin, middle);
    std::string_view line;
    std::size_t i = 0;
    while (first_read && data.next(line, i)) {
        long long number = 0;
        first_read = parse_node_line(line, number, halves.first(first_count));
        if (!first_read) {
            problem = wrong_node_line(deck, i);
            stop.store(true, std::memory_order_relaxed);
            break;
        }
        numbers.add(number, i);
        ++first_count;
    }
    reader.join();
    if (halves.keep(first_read, first_count, second, numbers)) return true;
    if (!first_read) return false;
    return read_node_lines(run, middle, block.data_end, numbers, problem);
}

// Where an instance puts its part: first moved by the translation, then turned about
// the axis through the points a and b by the angle (degrees, right-handed about a to
// b), as ABAQUS places an instance.
struct Placement {
    bool moved = false;
    double translation[3] = {0.0, 0.0, 0.0};
    bool turned = false;
    double a[3] = {0.0, 0.0, 0.0};
    double axis[3] = {0.0, 0.0, 1.0};  // unit vector from a to b
    double cosine = 1.0, sine = 0.0;

    void apply(double* xyz) const {
        for (int c = 0; c < 3; ++c) xyz[c] += translation[c];
        if (!turned) return;
        double v[3];
        for (int c = 0; c < 3; ++c) v[c] = xyz[c] - a[c];
        const double along = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
        const double cross[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                                 axis[0] * v[1] - axis[1] * v[0]};
        for (int c = 0; c < 3; ++c) xyz[c] = a[c] + v[c] * cosine + cross[c] * sine + axis[c] * along * (1.0 - cosine);
    }
};

constexpr double degree = 3.14159265358979323846 / 180.0;

// Cosine and sine of an angle in degrees; a right angle gives them exactly, so that a
// part turned by one keeps its nodes on the round numbers they were.
void cos_sin_degrees(double angle, double& cosine, double& sine) {
    double turn = std::fmod(angle, 360.0);
    if (turn < 0.0) turn += 360.0;
    static const double quarter[4][2] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    for (int q = 0; q < 4; ++q) {
        if (turn == 90.0 * q) {
            cosine = quarter[q][0];
            sine = quarter[q][1];
            return;
        }
    }
    cosine = std::cos(angle * degree);
    sine = std::sin(angle * degree);
}

// Reads up to `count` numbers of a data line; a field left out or empty is 0. False for
// a field that is no number or a line with more fields.
bool read_numbers(std::string_view line, double* values, int count) {
    FieldReader fields(line);
    std::string_view field;
    for (int c = 0; c < count; ++c) values[c] = 0.0;
    for (int c = 0; fields.next(field); ++c) {
        if (c >= count) return false;
        if (!field.empty() && !parse_real(field, values[c])) return false;
    }
    return true;
}

std::string instance_problem(const AbaqusDeck& deck, std::size_t offset, const char* german_text,
                             const char* english_text) {
    return text_printf(german() ? "Zeile %zu: *Instance %s\n" : "Line %zu: *Instance %s\n", deck.line_number(offset),
                       said(german_text, english_text));
}

// The placement an *Instance line's data give: a translation line, and a line of the
// two axis points and the angle. False, with the line in problem, for data the import
// cannot read.
bool read_placement(const AbaqusDeck& deck, const Keyword& instance, Placement& placement, std::string& problem) {
    DataLines data(deck, instance);
    std::string_view line;
    std::size_t offset = 0;
    int count = 0;
    while (data.next(line, offset)) {
        ++count;
        if (count == 1) {
            if (!read_numbers(line, placement.translation, 3)) {
                problem = instance_problem(deck, offset, "- die Verschiebung ist keine Zeile aus drei Zahlen.",
                                           "- the translation is not a line of three numbers.");
                return false;
            }
            placement.moved = true;
        } else if (count == 2) {
            double values[7];
            if (!read_numbers(line, values, 7)) {
                problem = instance_problem(deck, offset,
                                           "- die Drehung ist keine Zeile aus zwei Achsenpunkten und dem Winkel.",
                                           "- the rotation is not a line of two axis points and the angle.");
                return false;
            }
            const double b_minus_a[3] = {values[3] - values[0], values[4] - values[1], values[5] - values[2]};
            const double length =
                std::sqrt(b_minus_a[0] * b_minus_a[0] + b_minus_a[1] * b_minus_a[1] + b_minus_a[2] * b_minus_a[2]);
            if (values[6] == 0.0) continue;
            if (!(length > 0.0)) {
                problem = instance_problem(deck, offset, "- die beiden Punkte der Drehachse fallen zusammen.",
                                           "- the two points of the axis of rotation are the same.");
                return false;
            }
            placement.turned = true;
            for (int c = 0; c < 3; ++c) {
                placement.a[c] = values[c];
                placement.axis[c] = b_minus_a[c] / length;
            }
            cos_sin_degrees(values[6], placement.cosine, placement.sine);
        } else {
            problem = instance_problem(deck, offset, "- mehr als Verschiebung und Drehung wird nicht uebernommen.",
                                       "- more than a translation and a rotation is not carried.");
            return false;
        }
    }
    return true;
}

// The placement of a node block: that of the instance it stands in, or of the one
// instance of the part it stands in. A part of several instances, one of them moved,
// is refused: the structure file holds its mesh once.
bool block_placement(const AbaqusDeck& deck, const Keyword& block, Placement& placement, std::string& problem) {
    placement = Placement{};
    if (const Keyword* instance = deck.instance_of(block)) return read_placement(deck, *instance, placement, problem);
    const Keyword* part = deck.part_of(block);
    if (part == nullptr) return true;
    const std::string_view* part_name = part->option("name");
    if (part_name == nullptr) return true;
    std::vector<const Keyword*> instances;
    for (const Keyword* instance : deck.find("Instance")) {
        const std::string_view* of = instance->option("part");
        if (of != nullptr && equal_ignoring_case(*of, *part_name)) instances.push_back(instance);
    }
    if (instances.empty()) return true;
    if (!read_placement(deck, *instances.front(), placement, problem)) return false;
    for (std::size_t k = 1; k < instances.size(); ++k) {
        Placement other;
        if (!read_placement(deck, *instances[k], other, problem)) return false;
        if (placement.moved || other.moved) {
            const std::string name(*part_name);
            problem = text_printf(german() ? "Zeile %zu: *Instance: Teil %s hat %zu Instanzen an verschiedenen Orten, "
                                             "die Strukturdatei nimmt sein Netz nur einmal auf.\n"
                                           : "Line %zu: *Instance: part %s has %zu instances placed apart; the "
                                             "structure file takes its mesh only once.\n",
                                  deck.line_number(instances[k]->offset), name.c_str(), instances.size());
            return false;
        }
    }
    return true;
}

// Turns the coordinates of a node block given in a cylindrical (r, theta, z) or
// spherical (r, theta, phi; phi from the x-y plane) system, angles in degrees, into
// Cartesian ones. False, with the line in problem, for a system the import does not
// know.
bool node_system(const AbaqusDeck& deck, const Keyword& block, char& system, std::string& problem) {
    system = 'R';
    const std::string_view* given = block.option("system");
    if (given == nullptr || equal_ignoring_case(*given, "R")) return true;
    if (equal_ignoring_case(*given, "C") || equal_ignoring_case(*given, "S")) {
        system = static_cast<char>(std::toupper(static_cast<unsigned char>((*given)[0])));
        return true;
    }
    const std::string name(*given);
    problem = text_printf(german() ? "Zeile %zu: *Node, system=%s: nur die Systeme R, C und S werden gelesen.\n"
                                   : "Line %zu: *Node, system=%s: only the systems R, C and S are read.\n",
                          deck.line_number(block.offset), name.c_str());
    return false;
}

void to_cartesian(char system, double* xyz) {
    const double r = xyz[0];
    double cos_theta = 1.0, sin_theta = 0.0;
    cos_sin_degrees(xyz[1], cos_theta, sin_theta);
    if (system == 'C') {
        xyz[0] = r * cos_theta;
        xyz[1] = r * sin_theta;
    } else if (system == 'S') {
        double cos_phi = 1.0, sin_phi = 0.0;
        cos_sin_degrees(xyz[2], cos_phi, sin_phi);
        xyz[0] = r * cos_phi * cos_theta;
        xyz[1] = r * cos_phi * sin_theta;
        xyz[2] = r * sin_phi;
    }
}

// A local displacement system (*Transform) turns the directions in which the supports
// and concentrated loads of its nodes act; the structure files hold global directions
// only. One whose nodes carry none changes what ccx prints, not the model: it stays a
// warning. Why the deck is refused, or "".
std::string transformed_conditions(const ImportRun& run) {
    const AbaqusDeck& deck = run.deck;
    std::vector<long long> members, held;
    std::string ignored;
    for (const Keyword* transform : deck.find("Transform")) {
        const std::string_view* nset = transform->option("nset");
        if (nset == nullptr ||
            !resolve_set_members(deck, "Nset", "nset", *nset, run.nodes, members, ignored, transform))
            continue;
        std::sort(members.begin(), members.end());
        for (const char* name : {"Boundary", "Cload"}) {
            for (const Keyword* block : deck.find(name)) {
                DataLines data(deck, *block);
                std::string_view line;
                std::size_t offset = 0;
                while (data.next(line, offset)) {
                    FieldReader fields(line);
                    std::string_view target;
                    if (!fields.next(target) || target.empty() ||
                        !resolve_set_members(deck, "Nset", "nset", target, run.nodes, held, ignored, block))
                        continue;
                    const bool shared = std::any_of(held.begin(), held.end(), [&](long long n) {
                        return std::binary_search(members.begin(), members.end(), n);
                    });
                    if (!shared) continue;
                    const std::string keyword(block->name);
                    const std::string why = warning_line(
                        deck, *transform,
                        text_printf("dreht die Richtungen der Lager und Lasten seiner Knoten (*%s in Zeile "
                                    "%zu) und wird nicht uebernommen.",
                                    keyword.c_str(), deck.line_number(offset)),
                        text_printf("turns the directions of the supports and loads of its nodes (*%s in "
                                    "line %zu) and is not carried.",
                                    keyword.c_str(), deck.line_number(offset)));
                    return why.substr(why.find(": ") + 2) + "\n";
                }
            }
        }
    }
    return "";
}

}  // namespace

PassOutcome read_abaqus_nodes(ImportRun& run) {
    if (!run.deck_loaded) {
        if (!run.deck.load(run.path(file_name::abaqus_deck))) {
            const int error = errno;
            // A name that stands for no file (a FIFO, a device, a folder) is named as what
            // it is: there is nothing to check in it.
            const std::string path = run.path(file_name::abaqus_deck);
            const std::string refused =
                platform::input_present(path) ? platform::input_refusal_line(path, run.deck_name(), german()) : "";
            if (!refused.empty()) {
                run.log("### " + refused + "\n");
                // The deck is there but cannot be read: the outputs of the last import
                // stay, since nothing of this run could replace them.
                run.keep_outputs();
                return PassOutcome::cannot_open(import_error_nodes);
            }
            run.log(text_printf(german()
                                    ? "Datei %s kann nicht ge\303\266ffnet werden.            \n\n"
                                      "Bitte \303\274berpr\303\274fen und Ixar            \nneu starten!\n"
                                    : "File %s cannot be opened.            \n\nPlease check it and start again!\n",
                                run.deck_name()));
            // The cause on a line of its own, the one the caller shows: the deck was not
            // read at all, so no line of it is blamed.
            run.log(text_printf(
                german() ? "### %s kann nicht ge\303\266ffnet werden: %s\n" : "### %s cannot be opened: %s\n",
                run.deck_name(), error_reason(error).c_str()));
            return PassOutcome::cannot_open(import_error_nodes);
        }
        run.deck_loaded = true;
    }
    const AbaqusDeck& deck = run.deck;
    for (const auto& pair : section_pairs) {
        if (deck.find(pair[0]).size() != deck.find(pair[1]).size())
            return run.fail(import_error_constraints,
                            text_printf(german() ? "Die Datei %s ist unvollstaendig: zu *%s fehlt *%s.\n"
                                                 : "The file %s is incomplete: *%s lacks its *%s.\n",
                                        run.deck_name(), pair[0], pair[1]));
    }
    // ABAQUS/CAE closes a deck with its step; an assembly without one was cut short.
    if (!deck.find("Assembly").empty() && deck.find("End Step").empty())
        return run.fail(import_error_constraints,
                        text_printf(german() ? "Die Datei %s ist unvollstaendig: zu *Assembly fehlt der Lastschritt "
                                               "(*Step).\n"
                                             : "The file %s is incomplete: *Assembly lacks its load step (*Step).\n",
                                    run.deck_name()));
    std::vector<const Keyword*> blocks = deck.find("Node");
    if (blocks.empty())
        return run.fail(
            import_error_nodes,
            text_printf(german() ? "%s: keine Knoten (*Node).\n" : "%s: no nodes (*Node).\n", run.deck_name()));

    run.coordinates.clear();
    // Every array is reserved for the lines of the blocks, the most nodes they can
    // hold, so that none moves while it fills.
    const std::size_t most = data_line_bound(deck, blocks);
    run.coordinates.reserve(3 * most);
    FileOrderNumbers numbers(most);
    std::string problem;
    for (const Keyword* block : blocks) {
        char system = 'R';
        Placement placement;
        if (!node_system(deck, *block, system, problem) || !block_placement(deck, *block, placement, problem))
            return run.fail(import_error_nodes, problem);
        const std::size_t first = run.coordinates.size();
        const bool in_halves = block->data_end - block->data_begin >= split_block_from && worker_threads(2) >= 2;
        if (!(in_halves ? read_node_block_in_halves(run, *block, numbers, problem)
                        : read_node_lines(run, block->data_begin, block->data_end, numbers, problem)))
            return run.fail(import_error_nodes, problem);
        if (system == 'R' && !placement.moved) continue;
        for (std::size_t k = first; k + 3 <= run.coordinates.size(); k += 3) {
            to_cartesian(system, &run.coordinates[k]);
            placement.apply(&run.coordinates[k]);
        }
    }
    if (numbers.empty())
        return run.fail(
            import_error_nodes,
            text_printf(german() ? "%s: keine Knoten (*Node).\n" : "%s: no nodes (*Node).\n", run.deck_name()));
    if (!number_in_file_order(run, deck, "Knoten", "Node", numbers, run.nodes, problem))
        return run.fail(import_error_nodes, problem);
    run.node_count = static_cast<long long>(numbers.size());
    const std::string transformed = transformed_conditions(run);
    if (!transformed.empty()) return run.fail(import_error_constraints, transformed);
    return PassOutcome::success();
}

namespace {

// The number of nodes a deck's element type names ("C3D20R": 20), or 0 for a type
// that is not a solid.
int solid_nodes(std::string_view type) {
    if (type.size() < 4 || !equal_ignoring_case(type.substr(0, 3), "C3D")) return 0;
    long long nodes = 0;
    std::size_t digits = 3;
    while (digits < type.size() && type[digits] >= '0' && type[digits] <= '9') ++digits;
    if (!parse_int(type.substr(3, digits - 3), nodes) || nodes > 20) return 0;
    return static_cast<int>(nodes);
}

bool is_wedge(int nodes) { return nodes == 6 || nodes == 15; }

// The structure file's kind a deck's element type becomes ("C3D20R" is a C3D20: the
// letters after the node count choose an integration or a formulation; a wedge, C3D6
// or C3D15, is split into tetrahedra of four or ten nodes), or nullptr for a type that
// is none of these.
const ElementKind* solid_kind(std::string_view type) {
    const int nodes = solid_nodes(type);
    if (is_wedge(nodes)) return element_kind_for_nodes(nodes == 6 ? 4 : 10);
    return element_kind_named("C3D" + std::to_string(nodes));
}

// Splits wedges into tetrahedra as the NASTRAN conversion does, so that the two
// importers give one mesh: each quadrilateral face is cut by the diagonal through
// its lowest node position, so neighbours cut a shared face alike and the mesh stays
// conforming. A quadratic wedge's diagonal gets a node at its face's centre, shared
// by the two wedges of the face.
class WedgeSplitter {
public:
    explicit WedgeSplitter(ImportRun& run) : run_(run) {}
    // Appends the tetrahedra of one wedge (node positions in ABAQUS order) to the run's
    // connectivity in ABAQUS order (C3D4 or C3D10).
    void split(const std::int32_t* abaqus, bool quadratic);
    long long wedges = 0;

private:
    const double* point(std::int32_t node) const { return run_.coordinates.data() + 3 * (node - 1); }
    std::int32_t face_centre(const int* face);
    ImportRun& run_;
    std::int32_t n_[15];  // the wedge's nodes in NASTRAN order: corners, 1-2, 2-3, 3-1, 1-4, 2-5, 3-6, 4-5, 5-6, 6-4
    std::map<std::array<std::int32_t, 4>, std::int32_t> centres_;
};

// Mid-side positions (NASTRAN order) of the wedge's edges; -1 for a face diagonal.
const int wedge_edge_mid[6][6] = {{-1, 6, 8, 9, -1, -1},   {6, -1, 7, -1, 10, -1},   {8, 7, -1, -1, -1, 11},
                                  {9, -1, -1, -1, 12, 14}, {-1, 10, -1, 12, -1, 13}, {-1, -1, 11, 14, 13, -1}};
const int wedge_quad_faces[3][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};

std::int32_t WedgeSplitter::face_centre(const int* face) {
    std::array<std::int32_t, 4> key{n_[face[0]], n_[face[1]], n_[face[2]], n_[face[3]]};
    std::sort(key.begin(), key.end());
    const auto known = centres_.find(key);
    if (known != centres_.end()) return known->second;
    // The centre of the quadratic face: the mid-side nodes weigh 1/2, the corners -1/4.
    double centre[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 4; ++k) {
        const double* corner = point(n_[face[k]]);
        const double* mid = point(n_[wedge_edge_mid[face[k]][face[(k + 1) % 4]]]);
        for (int c = 0; c < 3; ++c) centre[c] += -0.25 * corner[c] + 0.5 * mid[c];
    }
    run_.coordinates.insert(run_.coordinates.end(), centre, centre + 3);
    const std::int32_t node = static_cast<std::int32_t>(++run_.node_count);
    centres_.emplace(key, node);
    return node;
}

void WedgeSplitter::split(const std::int32_t* abaqus, bool quadratic) {
    ++wedges;
    // ABAQUS lists the mid-side nodes of the second triangle before those of the
    // edges between the triangles; NASTRAN the other way round.
    static const int from_abaqus[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11};
    for (int k = 0; k < (quadratic ? 15 : 6); ++k) n_[k] = abaqus[from_abaqus[k]];
    static const int rotate[6][6] = {{0, 1, 2, 3, 4, 5}, {1, 2, 0, 4, 5, 3}, {2, 0, 1, 5, 3, 4},
                                     {3, 5, 4, 0, 2, 1}, {4, 3, 5, 1, 0, 2}, {5, 4, 3, 2, 1, 0}};
    const int* r = rotate[std::min_element(n_, n_ + 6) - n_];
    static const int first_cut[3][4] = {{0, 1, 2, 5}, {0, 1, 5, 4}, {0, 4, 5, 3}};
    static const int second_cut[3][4] = {{0, 1, 2, 4}, {0, 4, 2, 5}, {0, 4, 5, 3}};
    const auto& tets = std::min(n_[r[1]], n_[r[5]]) < std::min(n_[r[2]], n_[r[4]]) ? first_cut : second_cut;
    for (const auto& t : tets) {
        int local[4];
        for (int k = 0; k < 4; ++k) local[k] = r[t[k]];
        // ABAQUS numbers a tetrahedron with a positive volume.
        const double* a = point(n_[local[0]]);
        double e[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) e[k][c] = point(n_[local[k + 1]])[c] - a[c];
        const double volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
            e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) + e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
        if (volume < 0.0) std::swap(local[1], local[2]);
        for (int k = 0; k < 4; ++k) run_.connectivity.push_back(n_[local[k]]);
        if (!quadratic) continue;
        // C3D10's mid-side nodes: 1-2, 2-3, 3-1, 1-4, 2-4, 3-4.
        static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        for (const auto& edge : edges) {
            const int p = local[edge[0]], q = local[edge[1]];
            if (wedge_edge_mid[p][q] >= 0) {
                run_.connectivity.push_back(n_[wedge_edge_mid[p][q]]);
                continue;
            }
            for (const auto& face : wedge_quad_faces)
                if (std::count(face, face + 4, p) && std::count(face, face + 4, q)) {
                    run_.connectivity.push_back(face_centre(face));
                    break;
                }
        }
    }
}

// The fields of one element record, which may run over several lines: carried from
// one range of a block's bytes to the next.
struct ElementRecord {
    long long fields[21];
    int have = 0;
    std::size_t line = 0;  // byte offset of the record's first line
};

// Reads the element records of the block's bytes [from, to), whole lines, handing each
// whole record of `nodes` nodes to take(record), which returns false to stop. False
// at a field that is no number or a record of too many fields, with the reason in
// *problem when problem is given (the deck's line count is not shared between
// threads: a reader on a thread of its own gives none).
template <class Take>
bool read_element_records(const AbaqusDeck& deck, std::size_t from, std::size_t to, int nodes, ElementRecord& record,
                          std::string* problem, Take&& take) {
    // Element lines are long runs of integers: the block is scanned in one sweep
    // instead of line by line and field by field.
    const char* const text = deck.text().data();
    const char* p = text + from;
    const char* const end = text + to;
    while (p < end) {
        const char* line_start = p;
#if defined(__SSE2__)
        // Most lines are one record of plain numbers: those are read sixteen bytes a step.
        if (record.have == 0 && end - p >= 72) {
            if (const int length = plain_record_line(p, nodes + 1, record.fields)) {
                record.line = static_cast<std::size_t>(p - text);
                record.have = nodes + 1;
                if (!take(record)) return false;
                record.have = 0;
                p += length;
                continue;
            }
        }
#endif
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
        if (p == end) break;
        if (*p == '\n') {
            ++p;
            continue;
        }
        if (*p == '*') {  // only comment lines stand inside the block
            while (p < end && *p != '\n') ++p;
            continue;
        }
        if (record.have == 0) record.line = static_cast<std::size_t>(line_start - text);
        while (p < end && *p != '\n') {
            const char c = *p;
            if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
                ++p;
                continue;
            }
            const char* start = p;
            // A digit run cannot cross the range's end: a range ends with a line break
            // or at the keyword line after the block, which starts with a blank or "*",
            // and the deck text ends in a zero byte.
            unsigned long long digits = 0;
            while (static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
            const long long value = static_cast<long long>(digits);
            if (p == start || p - start > 18 ||
                (p < end && *p != ' ' && *p != '\t' && *p != '\r' && *p != ',' && *p != '\n')) {
                while (p < end && *p != ',' && *p != '\n') ++p;
                if (problem)
                    *problem = text_printf(
                        german() ? "Zeile %zu: %s ist keine Element- oder Knotennummer.\n"
                                 : "Line %zu: %s is no element or node number.\n",
                        deck.line_number(static_cast<std::size_t>(start - text)),
                        std::string(trim(std::string_view(start, static_cast<std::size_t>(p - start)))).c_str());
                return false;
            }
            if (record.have > nodes) {
                if (problem)
                    *problem = text_printf(german() ? "Zeile %zu: Element mit mehr als %d Knoten.\n"
                                                    : "Line %zu: element with more than %d nodes.\n",
                                           deck.line_number(record.line), nodes);
                return false;
            }
            record.fields[record.have++] = value;
        }
        if (record.have < nodes + 1) continue;
        if (!take(record)) return false;
        record.have = 0;
    }
    return true;
}

// The node positions of a whole record into positions; false with the reason in
// *problem (when given) for a node the deck does not define.
bool record_positions(const ImportRun& run, const ElementRecord& record, int nodes, std::int32_t* positions,
                      std::string* problem) {
    for (int k = 1; k <= nodes; ++k) {
        long long at = 0;
        if (!run.nodes.to_position(record.fields[k], at)) {
            if (problem)
                *problem = text_printf(german() ? "Zeile %zu: Knoten %lld des Elements %lld ist nicht definiert.\n"
                                                : "Line %zu: node %lld of element %lld is not defined.\n",
                                       run.deck.line_number(record.line), record.fields[k], record.fields[0]);
            return false;
        }
        positions[k - 1] = static_cast<std::int32_t>(at);
    }
    return true;
}

// Reads a large block of elements that are no wedges in two halves, the second on a
// thread of its own (see BlockHalves). Its records are kept where the first half ends
// on a whole record and the second half's element numbers go on from the first
// half's, as meshers write them; otherwise (or where the second half has a fault) the
// second half is read again here, as a block is read at once, so that the elements,
// their numbers and every message stay those of one reading.
template <class Take>
bool read_block_in_halves(ImportRun& run, const Keyword& block, int nodes, FileOrderNumbers& numbers,
                          ElementRecord& record, std::string& problem, Take& take) {
    const AbaqusDeck& deck = run.deck;
    const std::size_t width = static_cast<std::size_t>(nodes);
    BlockHalves<UnsetLargeVector<std::int32_t>> halves(deck, block, run.connectivity, width);
    const std::size_t middle = halves.middle();
    if (middle == 0) return read_element_records(deck, block.data_begin, block.data_end, nodes, record, &problem, take);

    SecondHalf second;
    alignas(64) std::atomic<bool> stop{false};
    std::thread reader([&] {
        ElementRecord own;
        std::size_t count = 0;
        long long first_number = 0;
        std::int32_t* into = halves.second();
        const bool whole = read_element_records(deck, middle, block.data_end, nodes, own, nullptr,
                                                [&](const ElementRecord& r) {
                                                    if (stop.load(std::memory_order_relaxed)) return false;
                                                    if (count == 0) first_number = r.fields[0];
                                                    if (r.fields[0] != first_number + static_cast<long long>(count))
                                                        return false;
                                                    if (!record_positions(run, r, nodes, into, nullptr)) return false;
                                                    into += width;
                                                    ++count;
                                                    return true;
                                                }) &&
            own.have == 0;
        second = {count, first_number, whole};
    });
    std::size_t first_count = 0;
    const bool first_read =
        read_element_records(deck, block.data_begin, middle, nodes, record, &problem, [&](const ElementRecord& r) {
            if (!record_positions(run, r, nodes, halves.first(first_count), &problem)) return false;
            numbers.add(r.fields[0], r.line);
            ++first_count;
            return true;
        });
    if (!first_read) stop.store(true, std::memory_order_relaxed);
    reader.join();
    if (halves.keep(first_read && record.have == 0, first_count, second, numbers)) return true;
    if (!first_read) return false;
    return read_element_records(deck, middle, block.data_end, nodes, record, &problem, take);
}

// Reads the element records of one block into numbers and connectivity (node
// positions); false with the reason in problem.
bool read_element_block(ImportRun& run, const Keyword& block, int nodes, WedgeSplitter& wedges,
                        FileOrderNumbers& numbers, std::string& problem) {
    ElementRecord record;
    const auto take = [&](const ElementRecord& r) {
        std::int32_t positions[20];
        if (!record_positions(run, r, nodes, positions, &problem)) return false;
        if (run.wedges_split)
            run.element_first.push_back(
                static_cast<std::int64_t>(run.connectivity.size() / static_cast<std::size_t>(run.kind->nodes)) + 1);
        if (is_wedge(nodes))
            wedges.split(positions, nodes == 15);
        else
            run.connectivity.insert(run.connectivity.end(), positions, positions + nodes);
        numbers.add(r.fields[0], r.line);
        return true;
    };
    const bool in_halves =
        !run.wedges_split && block.data_end - block.data_begin >= split_block_from && worker_threads(2) >= 2;
    if (!(in_halves ? read_block_in_halves(run, block, nodes, numbers, record, problem, take)
                    : read_element_records(run.deck, block.data_begin, block.data_end, nodes, record, &problem, take)))
        return false;
    if (record.have != 0) {
        problem = text_printf(german() ? "Zeile %zu: das letzte Element ist unvollstaendig.\n"
                                       : "Line %zu: the last element is incomplete.\n",
                              run.deck.line_number(record.line));
        return false;
    }
    return true;
}

}  // namespace

bool is_left_out_element(const AbaqusDeck& deck, long long number) {
    std::vector<std::string_view> fields;
    for (const Keyword* block : deck.find("Element")) {
        const std::string_view* type = block->option("type");
        if (type == nullptr || solid_kind(*type) != nullptr) continue;
        DataLines data(deck, *block);
        std::string_view line;
        std::size_t offset = 0;
        long long element = 0;
        while (data.next(line, offset)) {
            split_fields(line, fields);
            if (!fields.empty() && parse_int(fields[0], element) && element == number) return true;
        }
    }
    return false;
}

namespace {

// Says what the project's solver makes of a block's elements where that is not the
// element the deck names: the structure file keeps an element's nodes, and the solver
// takes the formulation its type has (8-node bricks with incompatible modes, 20-node
// bricks by the integration order of the solver page), whatever the deck asked for.
// Wedges are said by their split.
void name_solver_element(ImportRun& run, const Keyword& block, std::string_view type) {
    const int nodes = solid_nodes(type);
    if (is_wedge(nodes)) return;
    const ElementKind* kind = solid_kind(type);
    const std::string deck_type(type);
    if (kind->structure_type == element_type::hexahedron20) {
        // A new project's solver page stands at order 1: reduced integration.
        const std::string german_line = text_printf(
            "type=%s: der Solver des Projekts rechnet Hexaeder mit 20 Knoten bei der Integrationsordnung 1 oder 2 der "
            "Solver-Seite (voreingestellt: 1) als C3D20R, bei jeder anderen als C3D20",
            deck_type.c_str());
        const std::string english_line = text_printf(
            "type=%s: the project's solver runs 20-node hexahedra as C3D20R at the solver page's integration order 1 "
            "or 2 (preset: 1), as C3D20 at any other",
            deck_type.c_str());
        if (equal_ignoring_case(type, "C3D20R")) {
            // The element the deck names, unless the order is changed: no warning.
            const std::string name(block.name);
            run.report(german() ? text_printf("%s, Zeile %zu: *%s %s\n", run.deck.file_of(block.offset).c_str(),
                                              run.deck.line_number(block.offset), name.c_str(), german_line.c_str())
                                : text_printf("%s, line %zu: *%s %s\n", run.deck.file_of(block.offset).c_str(),
                                              run.deck.line_number(block.offset), name.c_str(), english_line.c_str()));
            return;
        }
        const std::string warning = warning_line(run.deck, block, german_line, english_line);
        run.warnings.push_back(warning);
        run.report(warning + "\n");
        return;
    }
    const char* solved = element_type_facts(kind->structure_type).calculix_name;
    if (equal_ignoring_case(type, solved)) return;
    const bool incompatible_modes = kind->structure_type == element_type::hexahedron8;
    const std::string warning =
        warning_line(run.deck, block,
                     text_printf("type=%s: der Solver des Projekts rechnet diese Elemente als %s%s", deck_type.c_str(),
                                 solved, incompatible_modes ? " (inkompatible Moden)" : ""),
                     text_printf("type=%s: the project's solver runs these elements as %s%s", deck_type.c_str(), solved,
                                 incompatible_modes ? " (incompatible modes)" : ""));
    run.warnings.push_back(warning);
    run.report(warning + "\n");
}

// The structure file holds one kind of element: the solid blocks give it; blocks of
// other elements (the surface meshes a mesher writes beside the volume) stay out,
// named in the warnings.
PassOutcome choose_solid_kind(ImportRun& run, const std::vector<const Keyword*>& blocks, const ElementKind*& kind) {
    const AbaqusDeck& deck = run.deck;
    kind = nullptr;
    const Keyword* first_solid = nullptr;
    for (const Keyword* block : blocks) {
        const std::string_view* type = block->option("type");
        if (type == nullptr) return PassOutcome::error(import_error_elements);
        const ElementKind* found = solid_kind(*type);
        if (found == nullptr && type->size() >= 3 && equal_ignoring_case(type->substr(0, 3), "C3D"))
            return run.fail(
                import_error_elements,
                text_printf(
                    german() ? "Zeile %zu: Elementtyp %s wird nicht unterstuetzt (nur C3D4, C3D8, C3D10 und C3D20).\n"
                             : "Line %zu: element type %s is not supported (only C3D4, C3D8, C3D10 and C3D20).\n",
                    deck.line_number(block->offset), quoted(*type).c_str()));
        if (found == nullptr) continue;
        if (kind != nullptr && found != kind)
            return run.fail(
                import_error_elements,
                text_printf(german() ? "Zeile %zu: Elementtyp %s neben %s in Zeile %zu: die Strukturdatei nimmt nur "
                                       "eine Elementart auf.\n"
                                     : "Line %zu: element type %s beside %s in line %zu: the structure file holds one "
                                       "element kind only.\n",
                            deck.line_number(block->offset), quoted(*type).c_str(),
                            quoted(*first_solid->option("type")).c_str(), deck.line_number(first_solid->offset)));
        kind = found;
        first_solid = block;
    }
    if (kind == nullptr)
        return run.fail(
            import_error_elements,
            text_printf(german()
                            ? "Zeile %zu: Elementtyp %s wird nicht unterstuetzt (nur C3D4, C3D8, C3D10 und C3D20).\n"
                            : "Line %zu: element type %s is not supported (only C3D4, C3D8, C3D10 and C3D20).\n",
                        deck.line_number(blocks[0]->offset), quoted(*blocks[0]->option("type")).c_str()));
    return PassOutcome::success();
}

// The split keeps a linear wedge's nodes but not its stiffness.
void warn_linear_wedges(ImportRun& run, const Keyword& block, std::string_view type, long long count) {
    const std::string warning =
        warning_line(run.deck, block,
                     text_printf("type=%s: %lld lineare Keile als %lld lineare Tetraeder (C3D4) uebernommen; lineare "
                                 "Tetraeder sind in Biegung viel steifer, die Verschiebungen werden deutlich zu klein "
                                 "(besser mit quadratischen Keilen C3D15 vernetzen, die als C3D10 uebernommen werden)",
                                 std::string(type).c_str(), count, 3 * count),
                     text_printf("type=%s: %lld linear wedges imported as %lld linear tetrahedra (C3D4); linear "
                                 "tetrahedra are much stiffer in bending, the displacements come out far too small "
                                 "(better mesh with quadratic wedges, C3D15, which are imported as C3D10)",
                                 std::string(type).c_str(), count, 3 * count));
    run.warnings.push_back(warning);
    run.report(warning + "\n");
}

// Reads the element records of the solid blocks in deck order; a block of any other
// element is named as not imported.
PassOutcome read_solid_blocks(ImportRun& run, const std::vector<const Keyword*>& blocks, WedgeSplitter& wedges,
                              FileOrderNumbers& numbers) {
    const AbaqusDeck& deck = run.deck;
    std::string problem;
    for (const Keyword* block : blocks) {
        const std::string_view type = *block->option("type");
        if (solid_kind(type) == nullptr) {
            const std::string warning = warning_line(deck, *block, "wird nicht uebernommen (kein Volumenelement)",
                                                     "is not imported (no solid element)");
            run.warnings.push_back(warning);
            run.report(warning + "\n");
            continue;
        }
        name_solver_element(run, *block, type);
        const std::size_t before = numbers.size();
        const long long wedges_before = wedges.wedges;
        if (!read_element_block(run, *block, solid_nodes(type), wedges, numbers, problem))
            return run.fail(import_error_elements, problem);
        if (solid_nodes(type) == 6 && wedges.wedges > wedges_before)
            warn_linear_wedges(run, *block, type, wedges.wedges - wedges_before);
        run.elements.blocks.push_back({block->offset, before, numbers.size()});
    }
    return PassOutcome::success();
}

}  // namespace

PassOutcome read_abaqus_elements(ImportRun& run) {
    const AbaqusDeck& deck = run.deck;
    std::vector<const Keyword*> blocks = deck.find("Element");
    if (blocks.empty()) return PassOutcome::error(import_error_elements);
    const ElementKind* kind = nullptr;
    PassOutcome outcome = choose_solid_kind(run, blocks, kind);
    if (!outcome.is_ok()) return outcome;

    run.connectivity.clear();
    run.elements = Numbering();
    run.kind = kind;
    run.element_first.clear();
    run.wedges_split = false;
    for (const Keyword* block : blocks)
        run.wedges_split = run.wedges_split || is_wedge(solid_nodes(*block->option("type")));
    WedgeSplitter wedges(run);
    // An element takes at least one line: the arrays are reserved for the lines of
    // the blocks taken, so that none moves while it fills.
    std::vector<const Keyword*> taken;
    for (const Keyword* block : blocks)
        if (solid_kind(*block->option("type")) != nullptr) taken.push_back(block);
    const std::size_t most = data_line_bound(deck, taken);
    // A wedge gives three tetrahedra.
    run.connectivity.reserve(most * static_cast<std::size_t>(kind->nodes) * (run.wedges_split ? 3 : 1));
    FileOrderNumbers numbers(most);
    outcome = read_solid_blocks(run, blocks, wedges, numbers);
    if (!outcome.is_ok()) return outcome;
    if (numbers.empty()) return PassOutcome::error(import_error_elements);
    std::string problem;
    if (!number_in_file_order(run, deck, "Element", "Element", numbers, run.elements, problem))
        return run.fail(import_error_elements, problem);
    // Kept for the element blocks' sets and for the messages that name an element.
    run.elements.numbers = numbers.take_numbers();
    run.element_count = static_cast<long long>(run.connectivity.size() / static_cast<std::size_t>(kind->nodes));
    if (run.wedges_split) {
        run.element_first.push_back(run.element_count + 1);
        run.report(text_printf(
            german() ? "%lld Keile in %lld Tetraeder geteilt\n" : "%lld wedges split into %lld tetrahedra\n",
            wedges.wedges, 3 * wedges.wedges));
    }
    return PassOutcome::success();
}

namespace {

constexpr int sections_absent = -1;

struct DeckMaterial {
    std::string_view name;
    double young = 0.0;
    double poisson = 0.0;
};

// The first data line of a material keyword, split into fields; false without one.
bool first_data_line(const AbaqusDeck& deck, const Keyword& block, std::vector<std::string_view>& fields,
                     std::size_t& offset) {
    DataLines data(deck, block);
    std::string_view line;
    if (!data.next(line, offset)) return false;
    split_fields(line, fields);
    return true;
}

// A "*Density" value: only checked, the structure file has no place for it.
PassOutcome check_density(ImportRun& run, const std::vector<std::string_view>& fields, std::size_t offset) {
    const AbaqusDeck& deck = run.deck;
    double density = 0.0;
    if (fields.empty() || !parse_real(fields[0], density) || density < 0.0)
        return run.fail(import_error_materials,
                        text_printf(german() ? "%s, Zeile %zu: Dichte %s ist keine Zahl ab 0.\n"
                                             : "%s, line %zu: density %s is no number from 0 up.\n",
                                    deck.file_of(offset).c_str(), deck.line_number(offset),
                                    quoted(fields.empty() ? std::string_view() : fields[0]).c_str()));
    return PassOutcome::success();
}

// Young's modulus and Poisson's ratio of an "*Elastic" block whose first data line
// holds `fields`.
PassOutcome read_elastic(ImportRun& run, const Keyword& block, const std::vector<std::string_view>& fields,
                         std::size_t offset, DeckMaterial& material) {
    const AbaqusDeck& deck = run.deck;
    // Only an isotropic material has a place in the structure file; the
    // constants of another would be read as E and nu.
    const std::string_view* type = block.option("type");
    if (type != nullptr && !equal_ignoring_case(*type, "ISOTROPIC") && !equal_ignoring_case(*type, "ISO"))
        return run.fail(
            import_error_materials,
            text_printf(german()
                            ? "%s, Zeile %zu: *Elastic, type=%s wird nicht unterstuetzt, nur isotrope Werkstoffe.\n"
                            : "%s, line %zu: *Elastic, type=%s is not supported, only isotropic materials are.\n",
                        deck.file_of(block.offset).c_str(), deck.line_number(block.offset), quoted(*type).c_str()));
    if (fields.size() < 2 || !parse_real(fields[0], material.young) || !parse_real(fields[1], material.poisson))
        return run.fail(
            import_error_materials,
            text_printf(german() ? "%s, Zeile %zu: Elastizitaetsmodul und Querkontraktionszahl fehlen oder "
                                   "sind fehlerhaft.\n"
                                 : "%s, line %zu: Young's modulus and Poisson's ratio are missing or wrong.\n",
                        deck.file_of(offset).c_str(), deck.line_number(offset)));
    if (!(material.young > 0.0) || !(material.poisson > -1.0 && material.poisson < 0.5))
        return run.fail(
            import_error_materials,
            text_printf(german()
                            ? "%s, Zeile %zu: E = %s und nu = %s: E muss ueber 0 und nu zwischen -1 und 0,5 liegen.\n"
                            : "%s, line %zu: E = %s and nu = %s: E must be above 0 and nu between -1 and 0.5.\n",
                        deck.file_of(offset).c_str(), deck.line_number(offset), quoted(fields[0]).c_str(),
                        quoted(fields[1]).c_str()));
    return PassOutcome::success();
}

// The materials of the deck in deck order, each named by the "*Material" before its
// "*Elastic"; their constants also go to the materials metafile.
PassOutcome read_deck_materials(ImportRun& run, std::vector<DeckMaterial>& materials) {
    const AbaqusDeck& deck = run.deck;
    TextFileWriter file;
    if (!file.open(run.path(metafile::materials))) return run.cannot_open_target();
    std::vector<std::string_view> fields;
    std::string_view current_material;
    for (const Keyword& block : deck.keywords()) {
        if (block.is("Material")) {
            const std::string_view* name = block.option("name");
            current_material = name != nullptr ? *name : std::string_view();
            continue;
        }
        const bool elastic = block.is("Elastic");
        if (!elastic && !block.is("Density")) continue;
        std::size_t i = 0;
        // A keyword's line is counted only where a message names it: the materials stand
        // after the mesh, a million lines into a large deck.
        if (!first_data_line(deck, block, fields, i))
            return run.fail(
                import_error_materials,
                text_printf(german() ? "%s, Zeile %zu: *%.*s ohne Werte.\n" : "%s, line %zu: *%.*s without values.\n",
                            deck.file_of(block.offset).c_str(), deck.line_number(block.offset),
                            static_cast<int>(block.name.size()), block.name.data()));
        PassOutcome outcome;
        if (!elastic) {
            outcome = check_density(run, fields, i);
            if (!outcome.is_ok()) return outcome;
            continue;
        }
        DeckMaterial material;
        material.name = current_material;
        outcome = read_elastic(run, block, fields, i, material);
        if (!outcome.is_ok()) return outcome;
        file.write(fields[0]);
        file.write(" ");
        file.write(fields[1]);
        file.write(" ");
        materials.push_back(material);
    }
    if (!file.close()) return run.cannot_write(metafile::materials, errno);
    return PassOutcome::success();
}

// The material of every structure element (from 1) by the sections that name its set.
PassOutcome assign_section_materials(ImportRun& run, const std::vector<const Keyword*>& sections,
                                     const std::vector<DeckMaterial>& materials, std::vector<int>& material_of) {
    const AbaqusDeck& deck = run.deck;
    std::vector<long long> members;
    std::string problem;
    for (const Keyword* section : sections) {
        const auto line = [&deck, section] { return deck.line_number(section->offset); };
        const auto file = [&deck, section] { return deck.file_of(section->offset).c_str(); };
        const std::string_view* elset = section->option("elset");
        const std::string_view* name = section->option("material");
        if (elset == nullptr || name == nullptr)
            return run.fail(import_error_materials,
                            text_printf(german() ? "%s, Zeile %zu: *Solid Section braucht elset= und material=.\n"
                                                 : "%s, line %zu: *Solid Section needs elset= and material=.\n",
                                        file(), line()));
        int found = -1;
        for (std::size_t m = 0; m < materials.size() && found < 0; ++m)
            if (equal_ignoring_case(materials[m].name, *name)) found = static_cast<int>(m);
        if (found < 0)
            return run.fail(import_error_materials,
                            text_printf(german() ? "%s, Zeile %zu: Material %s hat keine Werte (*Elastic).\n"
                                                 : "%s, line %zu: material %s has no *Elastic.\n",
                                        file(), line(), quoted(*name).c_str()));
        if (!resolve_set_members(deck, "Elset", "elset", *elset, run.elements, members, problem, section))
            return run.fail(import_error_materials,
                            text_printf(german() ? "%s, Zeile %zu: " : "%s, line %zu: ", file(), line()) + problem);
        for (long long e : members) {
            long long first = 0, last = 0;
            run.output_elements(e, first, last);
            for (long long out = first; out <= last; ++out) material_of[static_cast<std::size_t>(out)] = found;
        }
    }
    return PassOutcome::success();
}

// The material-set lines: runs of consecutive elements of one material.
PassOutcome collect_material_runs(ImportRun& run, const std::vector<DeckMaterial>& materials,
                                  const std::vector<int>& material_of) {
    const std::size_t count = static_cast<std::size_t>(run.element_count);
    run.material_runs.clear();
    for (std::size_t e = 1; e <= count; ++e) {
        const int m = material_of[e];
        if (m == sections_absent)
            return run.fail(import_error_materials,
                            text_printf(german() ? "Element %zu liegt in keinem Querschnitt (*Solid Section).\n"
                                                 : "Element %zu lies in no section (*Solid Section).\n",
                                        e));
        const DeckMaterial& material = materials[static_cast<std::size_t>(m)];
        if (!run.material_runs.empty() && material_of[e - 1] == m) {
            run.material_runs.back().last_element = static_cast<std::int64_t>(e);
            continue;
        }
        run.material_runs.push_back(
            {static_cast<std::int64_t>(e), static_cast<std::int64_t>(e), material.young, material.poisson});
    }
    return PassOutcome::success();
}

}  // namespace

PassOutcome read_abaqus_materials(ImportRun& run) {
    const AbaqusDeck& deck = run.deck;
    if (deck.find("Elastic").empty())
        return run.fail(import_error_materials,
                        text_printf(german() ? "%s: kein Material mit *Elastic.\n" : "%s: no material with *Elastic.\n",
                                    run.deck_name()));
    std::vector<DeckMaterial> materials;
    PassOutcome outcome = read_deck_materials(run, materials);
    if (!outcome.is_ok()) return outcome;

    // Each section gives its elements its own material; a deck without sections
    // gives every element the first one.
    const std::size_t count = static_cast<std::size_t>(run.element_count);
    const std::vector<const Keyword*> sections = deck.find("Solid Section");
    run.material_runs.clear();
    if (sections.empty()) {
        // One run of every element: no table of an entry per element is needed.
        if (count > 0)
            run.material_runs.push_back(
                {1, static_cast<std::int64_t>(count), materials[0].young, materials[0].poisson});
        return PassOutcome::success();
    }
    std::vector<int> material_of(count + 1, sections_absent);
    outcome = assign_section_materials(run, sections, materials, material_of);
    if (!outcome.is_ok()) return outcome;
    return collect_material_runs(run, materials, material_of);
}

namespace {

// Only one load step can become the single block of "vyki2.txt" and "vyki5.txt".
bool report_several_steps(ImportRun& run, PassOutcome& outcome, int code) {
    std::vector<const Keyword*> steps = run.deck.find("Step");
    if (steps.size() <= 1) return false;
    outcome = run.fail(code,
                       text_printf(german() ? "Zeile %zu: nur ein Lastschritt (*Step) wird unterstuetzt.\n"
                                            : "Line %zu: only one load step (*Step) is supported.\n",
                                   run.deck.line_number(steps[1]->offset)));
    return true;
}

struct SetRecord {
    std::string target;
    bool flags[7] = {false, false, false, false, false, false, false};
    std::string value;  // force text of a load record
};

// Writes the member lines "node.dof" of one record to text, or says why it cannot.
bool append_member_codes(ImportRun& run, std::string_view target, const bool* flags, int dofs, std::string& text,
                         long long& lines, std::string& problem, bool zero_padded, std::string_view value) {
    std::vector<long long> members;
    if (!resolve_set_members(run.deck, "Nset", "nset", target, run.nodes, members, problem)) return false;
    for (long long member : members) {
        for (int d = 1; d <= dofs; ++d) {
            if (!flags[d]) continue;
            if (zero_padded) {
                append_code_zero_padded(text, member, d);
                text.push_back(' ');
                text.append(value);
            } else {
                append_int(text, member);
                text.push_back('.');
                text.push_back(static_cast<char>('0' + d));
                text.push_back(' ');
                text.append(value);
            }
            text.push_back('\n');
            ++lines;
        }
    }
    return true;
}

// What one "*Boundary" line gives its set: the DOFs first to last, and the
// displacement they are given as the deck spells it ("0" for fixed).
struct BoundaryDofs {
    int first = 0;
    int last = 0;
    std::string displacement = "0";
};

// The DOFs of a line "set, ENCASTRE" (or PINNED) or "set, first[, last[, value]]";
// the value is scaled by the block's amplitude factor.
PassOutcome read_boundary_dofs(ImportRun& run, const std::vector<std::string_view>& fields, std::size_t offset,
                               double factor, BoundaryDofs& dofs) {
    const AbaqusDeck& deck = run.deck;
    if (equal_ignoring_case(fields[1], "ENCASTRE") || equal_ignoring_case(fields[1], "PINNED")) {
        dofs.first = 1;
        dofs.last = 3;
        return PassOutcome::success();
    }
    long long d1 = 0, d2 = 0;
    if (!parse_int(fields[1], d1) || d1 < 1 || d1 > 6)
        return run.fail(import_error_constraints,
                        text_printf(german() ? "Zeile %zu: Randbedingung %s wird nicht unterstuetzt.\n"
                                             : "Line %zu: constraint %s is not supported.\n",
                                    deck.line_number(offset), quoted(fields[1]).c_str()));
    d2 = d1;
    // "set, first, last" fixes every DOF from first to last.
    if (fields.size() >= 3 && !fields[2].empty() && (!parse_int(fields[2], d2) || d2 < d1 || d2 > 6))
        return run.fail(import_error_constraints,
                        text_printf(german() ? "Zeile %zu: letzter Freiheitsgrad %s ist fehlerhaft.\n"
                                             : "Line %zu: last degree of freedom %s is wrong.\n",
                                    deck.line_number(offset), quoted(fields[2]).c_str()));
    // The fourth field is the displacement the DOFs are given; the constraints file
    // carries it as the deck spells it.
    double value = 0.0;
    if (fields.size() >= 4 && !fields[3].empty()) {
        if (!parse_real(fields[3], value))
            return run.fail(import_error_constraints,
                            text_printf(german() ? "Zeile %zu: vorgegebene Verschiebung %s ist keine Zahl.\n"
                                                 : "Line %zu: the prescribed displacement %s is no number.\n",
                                        deck.line_number(offset), quoted(fields[3]).c_str()));
        if (value != 0.0) dofs.displacement = scaled_value_text(fields[3], value, factor);
    }
    dofs.first = static_cast<int>(d1);
    dofs.last = static_cast<int>(d2);
    return PassOutcome::success();
}

// The nodes of solid elements have the displacements 1 to 3 only; the rotations a
// deck fixes as well ("set, 1, 6") have no place, and vykaexp would refuse the file
// that held them. False when the line keeps no DOF.
bool drop_rotations(ImportRun& run, std::size_t offset, BoundaryDofs& dofs) {
    if (dofs.last <= 3) return true;
    const AbaqusDeck& deck = run.deck;
    const int from = std::max(dofs.first, 4);
    const std::string warning = german()
        ? text_printf(
              "%s%s, Zeile %zu: *Boundary an den Freiheitsgraden %d bis %d wird "
              "nicht uebernommen (Volumenelemente haben nur 1 bis 3)",
              warning_prefix, deck.file_of(offset).c_str(), deck.line_number(offset), from, dofs.last)
        : text_printf(
              "%s%s, line %zu: *Boundary on the degrees of freedom %d to %d is "
              "not imported (solid elements have 1 to 3 only)",
              english_warning_prefix, deck.file_of(offset).c_str(), deck.line_number(offset), from, dofs.last);
    run.warnings.push_back(warning);
    run.report(warning + "\n");
    dofs.last = 3;
    return dofs.first <= dofs.last;
}

// The records of one "*Boundary" block: one per run of lines of one set and
// displacement, with the union of their DOFs.
PassOutcome read_boundary_block(ImportRun& run, const Keyword& block, std::vector<SetRecord>& records) {
    const AbaqusDeck& deck = run.deck;
    double factor = 1.0;
    std::string problem;
    if (!amplitude_at_step_end(run, block, factor, problem)) return run.fail(import_error_constraints, problem);
    // Set names are read without regard to case. A line joins the record before
    // it only: a record further back would move the line before those between,
    // and of two displacements of one DOF the later one holds, as CalculiX and
    // ABAQUS read a deck.
    std::string last_key;
    std::vector<std::string_view> fields;
    DataLines data(deck, block);
    std::string_view data_line;
    std::size_t i = 0;
    while (data.next(data_line, i)) {
        split_fields(data_line, fields);
        if (fields.size() < 2 || fields[0].empty())
            return run.fail(import_error_constraints,
                            text_printf(german() ? "Zeile %zu: Randbedingung ohne Menge oder Freiheitsgrad.\n"
                                                 : "Line %zu: constraint without a set or a degree of freedom.\n",
                                        deck.line_number(i)));
        BoundaryDofs dofs;
        const PassOutcome outcome = read_boundary_dofs(run, fields, i, factor, dofs);
        if (!outcome.is_ok()) return outcome;
        if (!drop_rotations(run, i, dofs)) continue;
        // One record per set and displacement: "0" for a fixed DOF.
        std::string key(fields[0]);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        key.push_back(' ');
        key.append(dofs.displacement);
        if (records.empty() || key != last_key) {
            records.emplace_back();
            records.back().target = std::string(fields[0]);
            records.back().value = dofs.displacement;
            last_key = std::move(key);
        }
        SetRecord& record = records.back();
        for (int d = dofs.first; d <= dofs.last; ++d) record.flags[d] = true;
    }
    return PassOutcome::success();
}

// First phase: "boundary.txt", the records of every block in force.
PassOutcome write_boundary_records(ImportRun& run) {
    TextFileWriter records_file;
    if (!records_file.open(run.path(metafile::boundary))) return run.cannot_open_target();
    for (const Keyword* block : blocks_in_force(run, {"Boundary"})) {
        std::vector<SetRecord> records;
        const PassOutcome outcome = read_boundary_block(run, *block, records);
        if (!outcome.is_ok()) return outcome;
        for (const SetRecord& record : records) {
            records_file.write(record.target);
            records_file.write(", ");
            records_file.write(flag_word(record.flags, 6));
            records_file.write(" ");
            records_file.write(record.value);
            records_file.write("\n");
        }
    }
    records_file.write("END\n");
    if (!records_file.close()) return run.cannot_write(metafile::boundary, errno);
    return PassOutcome::success();
}

// Second phase: "bc.txt", one code per fixed DOF of every member of every record's set.
PassOutcome write_constraint_codes(ImportRun& run) {
    std::string records_text;
    if (!read_whole_file(run.path(metafile::boundary), records_text))
        return run.cannot_open_metafile(metafile::boundary);
    TextFileWriter codes_file;
    if (!codes_file.open(run.path(metafile::constraint_codes))) return run.cannot_open_target();
    std::string out;
    out.append(44, ' ');
    out.push_back('\n');
    long long lines = 0;
    std::string problem;
    for (std::string_view line : lines_of(records_text)) {
        std::vector<std::string_view> words = words_of(line);
        if (words.empty()) continue;
        if (words[0] == "END") break;
        if (words.size() != 3)
            return run.fail(
                import_error_constraints,
                said("Metadatei boundary.txt ist fehlerhaft.\n", "The metafile boundary.txt is damaged.\n"));
        bool flags[7] = {false, false, false, false, false, false, false};
        for (char c : words[1])
            if (c >= '1' && c <= '6') flags[c - '0'] = true;
        if (!append_member_codes(run, target_name(words[0]), flags, 6, out, lines, problem, false, words[2]))
            return run.fail(import_error_constraints, said("Randbedingungen: ", "Constraints: ") + problem);
    }
    out.append("END\n");
    overwrite_header(out, text_printf("NBR: %lld", lines), 44);
    codes_file.write(out);
    if (!codes_file.close()) return run.cannot_write(metafile::constraint_codes, errno);
    return PassOutcome::success();
}

}  // namespace

PassOutcome extract_abaqus_boundaries(ImportRun& run) {
    PassOutcome outcome;
    if (report_several_steps(run, outcome, import_error_constraints)) return outcome;
    outcome = write_boundary_records(run);
    if (!outcome.is_ok()) return outcome;
    return write_constraint_codes(run);
}

PassOutcome extract_abaqus_cloads(ImportRun& run) {
    const AbaqusDeck& deck = run.deck;

    // One record per load line: its set, its DOF and its force text.
    TextFileWriter records_file;
    if (!records_file.open(run.path(metafile::loads))) return run.cannot_open_target();
    std::vector<std::string_view> fields;
    for (const Keyword* block : blocks_in_force(run, {"Cload"})) {
        double factor = 1.0;
        std::string problem;
        if (!amplitude_at_step_end(run, *block, factor, problem)) return run.fail(import_error_constraints, problem);
        DataLines data(deck, *block);
        std::string_view data_line;
        std::size_t i = 0;
        while (data.next(data_line, i)) {
            split_fields(data_line, fields);
            long long dof = 0;
            double value = 0.0;
            if (fields.size() < 3 || fields[0].empty() || !parse_int(fields[1], dof) || !parse_real(fields[2], value))
                return run.fail(
                    import_error_constraints,
                    text_printf(german() ? "Zeile %zu: Einzelkraft braucht Menge, Freiheitsgrad und Wert.\n"
                                         : "Line %zu: a point force needs a set, a degree of freedom and a value.\n",
                                deck.line_number(i)));
            if (dof < 1 || dof > 3)
                return run.fail(
                    import_error_constraints,
                    text_printf(german() ? "Zeile %zu: Einzellast am Freiheitsgrad %lld wird nicht unterstuetzt.\n"
                                         : "Line %zu: a point load on degree of freedom %lld is not supported.\n",
                                deck.line_number(i), dof));
            bool flags[4] = {false, false, false, false};
            flags[dof] = true;
            records_file.write(fields[0]);
            records_file.write(", ");
            records_file.write(flag_word(flags, 3));
            records_file.write(" ");
            records_file.write(scaled_value_text(fields[2], value, factor));
            records_file.write("\n");
        }
    }
    records_file.write("END\n");
    if (!records_file.close()) return run.cannot_write(metafile::loads, errno);

    std::string records_text;
    if (!read_whole_file(run.path(metafile::loads), records_text)) return run.cannot_open_metafile(metafile::loads);
    TextFileWriter lines_file;
    if (!lines_file.open(run.path(metafile::force_lines))) return run.cannot_open_target();
    std::string out;
    out.append(15, ' ');
    out.push_back('\n');
    long long lines = 0;
    std::string problem;
    for (std::string_view line : lines_of(records_text)) {
        std::vector<std::string_view> words = words_of(line);
        if (words.empty()) continue;
        if (words[0] == "END") break;
        if (words.size() != 3)
            return run.fail(import_error_constraints,
                            said("Metadatei load.txt ist fehlerhaft.\n", "The metafile load.txt is damaged.\n"));
        bool flags[4] = {false, false, false, false};
        for (char c : words[1])
            if (c >= '1' && c <= '3') flags[c - '0'] = true;
        if (!append_member_codes(run, target_name(words[0]), flags, 3, out, lines, problem, true, words[2]))
            return run.fail(import_error_constraints, said("Einzelkraefte: ", "Point forces: ") + problem);
    }
    out.append("END");
    overwrite_header(out, text_printf("NBR: %lld", lines), 15);
    lines_file.write(out);
    if (!lines_file.close()) return run.cannot_write(metafile::force_lines, errno);
    return PassOutcome::success();
}

namespace {

// Reads the words of "bc.txt" or "ls.txt": the header "NBR: n" and what follows.
bool read_counted_metafile(const std::string& path, std::string& text, std::vector<std::string_view>& words) {
    if (!read_whole_file(path, text)) return false;
    words = words_of(text);
    return true;
}

}  // namespace

PassOutcome sort_constraint_metafile(ImportRun& run) {
    std::string text;
    long long count = 0;
    std::vector<std::string_view> words;
    if (!read_counted_metafile(run.path(metafile::constraint_codes), text, words))
        return run.cannot_open_metafile("bc.txt");
    if (words.size() < 2 || words[0] != "NBR:" || !parse_int(words[1], count) || count < 0 ||
        words.size() < 2 * static_cast<std::size_t>(count) + 2)
        return run.fail(import_error_constraints,
                        said("Metadatei bc.txt ist fehlerhaft.\n", "The metafile bc.txt is damaged.\n"));
    // Each code with the displacement its DOF is given ("0" when fixed).
    struct CodeLine {
        DofCode code;
        std::string_view value;
    };
    std::vector<CodeLine> codes(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < codes.size(); ++k) {
        codes[k].value = words[3 + 2 * k];
        if (!parse_dof_code(words[2 + 2 * k], codes[k].code))
            return run.fail(import_error_constraints,
                            said("Metadatei bc.txt ist fehlerhaft.\n", "The metafile bc.txt is damaged.\n"));
    }
    std::stable_sort(codes.begin(), codes.end(), [](const CodeLine& a, const CodeLine& b) { return a.code < b.code; });
    TextFileWriter file;
    if (!file.open(run.path(metafile::constraint_codes))) return run.cannot_open_metafile("bc.txt");
    std::string out;
    out.append(text_printf("NBR: %lld\n", count));
    std::string code;
    for (const CodeLine& c : codes) {
        code.clear();
        append_int(code, c.code.node);
        code.push_back('.');
        code.push_back(static_cast<char>('0' + c.code.dof));
        append_left(out, code, 10);
        out.push_back(' ');
        out.append(c.value);
        out.push_back('\n');
    }
    out.append("END");
    file.write(out);
    if (!file.close()) return run.cannot_write(metafile::constraint_codes, errno);
    return PassOutcome::success();
}

PassOutcome sort_force_metafile(ImportRun& run) {
    std::string text;
    long long count = 0;
    std::vector<std::string_view> words;
    if (!read_counted_metafile(run.path(metafile::force_lines), text, words)) return run.cannot_open_metafile("ls.txt");
    if (words.size() < 2 || words[0] != "NBR:" || !parse_int(words[1], count) || count < 0 ||
        words.size() < 2 * static_cast<std::size_t>(count) + 2)
        return run.fail(import_error_constraints,
                        said("Metadatei ls.txt ist fehlerhaft.\n", "The metafile ls.txt is damaged.\n"));
    struct ForceLine {
        DofCode code;
        std::string_view key;
        std::string_view value;
    };
    std::vector<ForceLine> forces(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < forces.size(); ++k) {
        forces[k].key = words[2 + 2 * k];
        forces[k].value = words[3 + 2 * k];
        if (!parse_dof_code(forces[k].key, forces[k].code))
            return run.fail(import_error_constraints,
                            said("Metadatei ls.txt ist fehlerhaft.\n", "The metafile ls.txt is damaged.\n"));
    }
    // Forces on the same node and DOF keep the order of the deck.
    std::stable_sort(forces.begin(), forces.end(),
                     [](const ForceLine& a, const ForceLine& b) { return a.code < b.code; });
    std::string out = text_printf("NBR: %lld\n", count);
    for (const ForceLine& force : forces) {
        append_left(out, force.key, 10);
        out.push_back(' ');
        append_left(out, force.value, 10);
        out.push_back('\n');
    }
    out.append("END");
    TextFileWriter file;
    if (!file.open(run.path(metafile::force_lines))) return run.cannot_open_metafile("ls.txt");
    file.write(out);
    if (!file.close()) return run.cannot_write(metafile::force_lines, errno);
    return PassOutcome::success();
}

}  // namespace vykainp
