// The keyword passes of the importer: nodes and elements (kept in the run for the
// structure writer), the elastic constants into "mat.txt"; fixed degrees of
// freedom and concentrated forces into "boundary.txt"/"bc.txt" and
// "load.txt"/"ls.txt", and the sorts that put "bc.txt" and "ls.txt" into ascending
// node and DOF order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vykainp/import_run.h"

namespace vykainp {

// Loads "vyk.inp" when the run has not, checks that the deck is complete, and
// keeps the node coordinates in the run. Node numbers must run from 1.
PassOutcome read_abaqus_nodes(ImportRun& run);
// Keeps the kind and the connectivity of the one element block in the run.
PassOutcome read_abaqus_elements(ImportRun& run);
PassOutcome read_abaqus_materials(ImportRun& run);

PassOutcome extract_abaqus_boundaries(ImportRun& run);
PassOutcome extract_abaqus_cloads(ImportRun& run);
PassOutcome sort_constraint_metafile(ImportRun& run);
PassOutcome sort_force_metafile(ImportRun& run);

// A node and one of its degrees of freedom, the key by which constraints and
// forces are ordered. Held as integers so that no node number loses its DOF.
struct DofCode {
    long long node = 0;
    int dof = 0;
};
inline bool operator<(const DofCode& a, const DofCode& b) { return a.node != b.node ? a.node < b.node : a.dof < b.dof; }
inline bool operator==(const DofCode& a, const DofCode& b) { return a.node == b.node && a.dof == b.dof; }

// True when number is an element of a block the import leaves out (no solid).
bool is_left_out_element(const AbaqusDeck& deck, long long number);

// Reads "node.dof" (as "bc.txt" holds it, or the zero-padded key of "ls.txt").
bool parse_dof_code(std::string_view text, DofCode& code);

// A name as a deck uses it: "Part-1-1.FIX" is the name FIX of the instance Part-1-1,
// when the deck has an instance of that name; any other name stands for itself.
struct DeckName {
    std::string_view name;              // the name within its scope
    const Keyword* instance = nullptr;  // the instance it is named through, or nullptr
};
DeckName split_instance(const AbaqusDeck& deck, std::string_view target);

// The structure file holds a part's mesh once: a name given through one of several
// instances of one part would reach the one mesh of them all. False, with problem
// saying so, for an instance whose part has others.
bool instance_is_single(const AbaqusDeck& deck, const Keyword& instance, std::string& problem);

// The definitions among candidates (keywords that define the name) that a name means
// where it is used, as ABAQUS scopes the names of a deck of parts: a name given through
// an instance is one of that instance or of the part it is of; any other is one of the
// instance or part it is used in (context, nullptr for the step), or else one of the
// assembly or the model outside every part and instance. Only a name that the deck
// defines in another scope alone is taken from there.
std::vector<const Keyword*> definitions_in_scope(const AbaqusDeck& deck, const std::vector<const Keyword*>& candidates,
                                                 const DeckName& name, const Keyword* context);

// The members of a node or element set, as positions of the numbering: a target
// that is a number stands for itself; any other target names a set defined by
// keyword ("Nset" or "Elset") with option (nset= or elset=), either listed or by
// first, last and step under "generate", or by a node block's nset= or an element
// block's elset=, in the scope of the keyword that uses it (context, nullptr for the
// step; definitions_in_scope). Every member must be a number the deck defines. On
// failure problem says why.
bool resolve_set_members(const AbaqusDeck& deck, std::string_view keyword, std::string_view option,
                         std::string_view target, const Numbering& numbering, std::vector<long long>& members,
                         std::string& problem, const Keyword* context = nullptr);

}  // namespace vykainp
