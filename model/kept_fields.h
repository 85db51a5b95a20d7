#pragma once
// Members of a settings object that this version does not know — a newer version's fields —
// kept as their JSON text, so that a rewrite of the file carries them on with their values
// and kinds. Only objects whose every member the program owns keep them (the settings and
// each game rule); what the program knows is never kept twice.
#include <string>
#include <vector>

#include "model/json_tree.h"
#include "model/json_writer.h"

namespace veltrane {

struct KeptField {
    std::string key;   // as the file spelt it
    std::string json;  // the value's JSON text
    bool operator==(const KeptField&) const = default;
};
using KeptFields = std::vector<KeptField>;

// The JSON text of a value read: numbers keep their kind (a fraction that happens to be whole
// stays a fraction: 2.0 is written 2.0), strings are written with the program's escapes.
std::string keptJSON(const JsonValue& value);

// Keeps one member; a later member with the same key replaces the earlier, as reading does.
void keepField(KeptFields& kept, const std::string& key, const JsonValue& value);

// Writes the kept members after the known ones.
void writeKept(ObjectWriter& writer, const KeptFields& kept);

// The members of `from` whose key `into` lacks, added to it: what a client did not send
// (one that knows nothing of them) stays as the file held it.
void carryKept(KeptFields& into, const KeptFields& from);

}  // namespace veltrane
