// The floors of the library: every include of a file under source/ and qb/ points to its own floor or a lower one,
// but for the calls that go up which source/floors.txt lists, and each listed call is still made as listed.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifndef QB_REPOSITORY_ROOT
#error "the test needs the repository's root folder"
#endif

namespace {

// A floor's height is its place in tFloorPlan::floors: index 0 is the top, and the last one is the
// foundation.
struct tFloor
{
    std::string name;
    // Matched as plain text at the start of a path, so the closing slash matters: without it,
    // source/low would also hold source/lower/x.h.
    std::vector<std::string> folders;
};

/// A call that goes up: `caller` reaches `header`, which `implementer`, on a higher floor, defines.
struct tUpwardCall
{
    std::string caller;
    std::string header;
    std::string implementer;
    std::string why;
    size_t line = 0;
};

/// The list of floors, from the top down, and the calls that go up.
struct tFloorPlan
{
    std::vector<tFloor> floors;
    std::vector<tUpwardCall> calls;
    // Lines that could not be read end up here instead of stopping the reader, and breaches() puts
    // them first in its result, so a broken list cannot pass.
    std::vector<std::string> errors;
};

/// A file of the tree, by its path from the repository's root, with its text.
struct tSourceFile
{
    std::string path;
    std::string text;
};

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;)
        all.push_back(word);
    return all;
}

// Reads one entry per line, whose first word decides its kind. A faulty line adds an error and
// reading goes on, so one run shows all of them.
tFloorPlan readPlan(std::istream& in)
{
    tFloorPlan plan;
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so the numbers in messages match the file, from 1.
        ++number;
        // In a list with Windows line ends, a carriage return left here would end up in the reason
        // and in messages.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> all = words(line);
        if (all.empty() || all[0].starts_with("#"))
            continue;
        const std::string where = "floors.txt line " + std::to_string(number);
        if (all[0] == "floor") {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) {
                plan.errors.push_back(where + ": a floor needs a name, a colon and its folders");
                continue;
            }
            // The 5 is the length of "floor". For "floor high: source/high/" this cuts " high",
            // and the next statement drops the leading space. The cut ends at the colon, so a name
            // may hold spaces.
            const std::string name = line.substr(line.find("floor") + 5, colon - line.find("floor") - 5);
            tFloor floor{std::string(name.begin() + name.find_first_not_of(' '), name.end()),
                         words(line.substr(colon + 1))};
            if (floor.folders.empty())
                plan.errors.push_back(where + ": the floor " + floor.name + " has no folders");
            plan.floors.push_back(floor);
        } else if (all[0] == "up") {
            const size_t dashes = line.find(" -- ");
            // Without " -- " the position is npos and the whole line is split, so the word count
            // alone would not notice a missing reason. The four words are "up" itself and three
            // paths.
            const std::vector<std::string> paths = words(line.substr(0, dashes));
            if (paths.size() != 4 || dashes == std::string::npos) {
                plan.errors.push_back(where + ": a call that goes up names its caller, header and implementer, then"
                                              " -- and why");
                continue;
            }
            plan.calls.push_back({paths[1], paths[2], paths[3], line.substr(dashes + 4), number});
        } else {
            plan.errors.push_back(where + ": neither a floor nor a call that goes up: " + line);
        }
    }
    return plan;
}

/// The floor's index from the top, by the longest folder that holds the path; none for a path outside every floor.
std::optional<size_t> floorOf(const tFloorPlan& plan, const std::string& path)
{
    std::optional<size_t> floor;
    // The strict comparison below keeps the first floor on a tie. In samplePlan,
    // source/middle/low/d.cpp starts with source/middle/ (14 characters) and source/middle/low/
    // (18 characters), so it stands on the low floor although the middle one is met first.
    size_t longest = 0;
    for (size_t index = 0; index < plan.floors.size(); ++index)
        for (const std::string& folder : plan.floors[index].folders)
            if (path.starts_with(folder) && folder.size() > longest) {
                floor = index;
                longest = folder.size();
            }
    return floor;
}

struct tInclude
{
    std::string header;
    size_t line;
};

std::vector<tInclude> includesOf(const std::string& text)
{
    // Takes quoted includes alone, so <string> is passed over. The delimiter re is needed because
    // the pattern itself holds )" and would end a plain raw string. Lines are matched as text, so
    // an include in an inactive #if branch counts too.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<tInclude> found;
    std::istringstream in(text);
    size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, include))
            found.push_back({match[1], number});
    }
    return found;
}

// Decides whether a file off every floor is a breach on its own: source/notes.txt is not, unless
// it includes something.
bool isCode(const std::string& path)
{
    for (const char* extension : {".h", ".hpp", ".c", ".cpp", ".inc"})
        if (path.ends_with(extension))
            return true;
    return false;
}

/// Every breach of the floors, as a message that names the file, the line and the floors.
std::vector<std::string> breaches(const tFloorPlan& plan, const std::vector<tSourceFile>& files)
{
    std::vector<std::string> found = plan.errors;
    // Ordered by path, which keeps the messages in a steady order whatever order the files were
    // read in, and lets reaches look a header up by its name.
    std::map<std::string, std::vector<tInclude>> includes;
    for (const tSourceFile& file : files)
        includes[file.path] = includesOf(file.text);
    const auto name = [&](size_t floor) { return plan.floors[floor].name; };
    const auto listed = [&](const std::string& caller, const std::string& header) {
        return std::any_of(plan.calls.begin(), plan.calls.end(),
                           [&](const tUpwardCall& call) { return call.caller == caller && call.header == header; });
    };
    // Other quoted headers, such as platform/os/module.h, may stand on no floor without a message.
    const auto isLibraryPath = [](const std::string& path) {
        return path.starts_with("source/") || path.starts_with("qb/");
    };

    for (const auto& [path, included] : includes) {
        const std::optional<size_t> floor = floorOf(plan, path);
        if (!floor) {
            if (isCode(path) || !included.empty())
                found.push_back(path + ": the file stands on no floor; give its folder one in source/floors.txt");
            continue;
        }
        for (const tInclude& include : included) {
            const std::string place = path + ":" + std::to_string(include.line) + ": ";
            // The floor follows from the header's name alone, so the header need not be among the
            // files read.
            const std::optional<size_t> target = floorOf(plan, include.header);
            if (!target) {
                if (isLibraryPath(include.header))
                    found.push_back(place + include.header + " stands on no floor");
                continue;
            }
            // A smaller index is a higher floor: a file of low (2) that includes one of middle (1)
            // is a breach, while an equal or larger index passes.
            if (*target < *floor && !listed(path, include.header))
                found.push_back(place + "includes " + include.header + " of the floor '" + name(*target) +
                                "', above its own floor '" + name(*floor) +
                                "'; move the thing to its floor, or list the call in source/floors.txt");
        }
    }

    // A file reaches a header directly, or through a header that it includes directly (its own, say).
    const auto reaches = [&](const std::string& file, const std::string& header) {
        const auto it = includes.find(file);
        // A path that was not read reaches nothing, so a listed call whose caller or implementer
        // has gone is reported as no longer made.
        if (it == includes.end())
            return false;
        for (const tInclude& include : it->second) {
            if (include.header == header)
                return true;
            // One step further and no deeper: describer.cpp includes describer.h, which includes
            // access.h. A longer chain does not count.
            const auto next = includes.find(include.header);
            if (next != includes.end() && std::any_of(next->second.begin(), next->second.end(),
                                                      [&](const tInclude& inner) { return inner.header == header; }))
                return true;
        }
        return false;
    };
    for (const tUpwardCall& call : plan.calls) {
        const std::string place = "floors.txt line " + std::to_string(call.line) + ": ";
        const std::optional<size_t> caller = floorOf(plan, call.caller);
        const std::optional<size_t> header = floorOf(plan, call.header);
        const std::optional<size_t> implementer = floorOf(plan, call.implementer);
        // Ends the work on this call, because the checks below read the three optionals.
        if (!caller || !header || !implementer) {
            found.push_back(place + "the caller, the header and the implementer each stand on a floor");
            continue;
        }
        if (!reaches(call.caller, call.header) || !reaches(call.implementer, call.header))
            found.push_back(place + "the call from " + call.caller + " through " + call.header + " to " +
                            call.implementer + " is no longer made; take it off the list");
        // The implementer must stand strictly higher; with an equal or larger index the call goes
        // level or down and needs no entry.
        if (*implementer >= *caller)
            found.push_back(place + call.implementer + " of the floor '" + name(*implementer) + "' is not above " +
                            call.caller + " of the floor '" + name(*caller) + "': no call to list");
        // A header on the caller's own floor or lower is held by the include rule above. One from
        // a higher floor is pulled down into the caller, and what it includes comes along, so its
        // includes are checked too.
        if (*header < *caller)
            for (const tInclude& include : includes[call.header]) {
                const std::optional<size_t> below = floorOf(plan, include.header);
                // The index floors.size() - 1 is the last floor listed, the foundation. A header
                // that stands on no floor passes.
                if (below && *below != plan.floors.size() - 1)
                    found.push_back(call.header + ":" + std::to_string(include.line) +
                                    ": a header that a lower floor includes for a call that goes up includes only the"
                                    " foundation, not " +
                                    include.header + " of the floor '" + name(*below) + "'");
            }
    }
    return found;
}

const std::filesystem::path kRoot = QB_REPOSITORY_ROOT;

std::vector<tSourceFile> libraryFiles()
{
    std::vector<tSourceFile> files;
    for (const char* top : {"source", "qb"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / top)) {
            if (!entry.is_regular_file())
                continue;
            // Binary mode takes the bytes as they are. A carriage return at a line's end does no
            // harm, since the pattern ends at the closing quote.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The generic form has forward slashes on Windows too, so paths compare equal to the
            // names in include lines.
            files.push_back({entry.path().lexically_relative(kRoot).generic_string(), text.str()});
        }
    return files;
}

TEST(Floors, holdForEveryIncludeOfTheLibrary)
{
    std::ifstream list(kRoot / "source" / "floors.txt");
    ASSERT_TRUE(list) << "source/floors.txt";
    const tFloorPlan plan = readPlan(list);
    // With a single floor nothing could stand above anything else, and the test would prove
    // little.
    ASSERT_GE(plan.floors.size(), 2u);
    const std::vector<tSourceFile> files = libraryFiles();
    // Guards against a wrong root or a partly read tree, where few files would mean few breaches.
    // One known file from each top folder is looked for as well.
    EXPECT_GT(files.size(), 100u) << "the tree was read";
    const auto read = [&](const std::string& path) {
        return std::any_of(files.begin(), files.end(), [&](const tSourceFile& file) { return file.path == path; });
    };
    EXPECT_TRUE(read("source/package/moduleEntry.cpp") && read("qb/vrl/stringBase.h"));
    std::string report;
    for (const std::string& breach : breaches(plan, files))
        report += breach + "\n";
    EXPECT_TRUE(report.empty()) << "The floors of source/floors.txt do not hold:\n" << report;
}

/// A small plan of three floors, top to bottom: high, middle, low.
tFloorPlan samplePlan(const std::string& calls = "")
{
    std::istringstream list("# the top first\n"
                            "floor high: source/high/\n"
                            "floor middle: source/middle/ qb/middle/\n"
                            "floor low: source/low/ source/middle/low/\n" +
                            calls);
    return readPlan(list);
}

TEST(Floors, nameTheFileTheLineAndTheFloorsOfAnIncludeThatGoesUp)
{
    const std::vector<tSourceFile> files{
        {"source/high/a.cpp", "#include \"source/middle/b.h\"\n#include \"source/low/c.h\"\n"},
        {"source/middle/b.h", "#pragma once\n#include <string>\n#include \"platform/os/module.h\"\n"},
        {"source/low/c.h", "// a comment\n  #  include \"source/middle/b.h\"\n"},
        {"source/middle/low/d.cpp", "#include \"qb/middle/e.h\"\n"},
        {"qb/middle/e.h", "#include \"qbskw/terminalIdentifier.h\"\n"},
        {"source/middle/f.cpp", "#include \"source/middle/b.h\"\n#include \"source/high/a.h\"\n"},
    };
    EXPECT_THAT(breaches(samplePlan(), files),
                testing::UnorderedElementsAre(
                    "source/low/c.h:2: includes source/middle/b.h of the floor 'middle', above its own floor 'low'; "
                    "move the thing to its floor, or list the call in source/floors.txt",
                    testing::StartsWith("source/middle/low/d.cpp:1: includes qb/middle/e.h of the floor 'middle', "
                                        "above its own floor 'low'"),
                    testing::StartsWith("source/middle/f.cpp:2: includes source/high/a.h of the floor 'high'")));
}

TEST(Floors, letAListedCallGoUpAndRefuseOneThatIsNoLongerMade)
{
    const std::vector<tSourceFile> files{
        {"source/low/describer.cpp", "#include \"source/low/describer.h\"\n"},
        {"source/low/describer.h", "#include \"source/low/access.h\"\n"},
        {"source/low/access.h", "#pragma once\n"},
        {"source/high/access.cpp", "#include \"source/low/access.h\"\n"},
        {"source/low/facts.cpp", "#include \"source/middle/facts.h\"\n"},
        {"source/middle/facts.h", "#include \"source/low/access.h\"\n"},
        {"source/middle/facts.cpp", "#include \"source/middle/facts.h\"\n"},
    };
    // The first call reaches access.h through describer.h. The second uses a header that stands on
    // the middle floor itself, so the rule on what such a header includes is tried as well.
    const std::string calls = "up source/low/describer.cpp source/low/access.h source/high/access.cpp -- asks above\n"
                              "up source/low/facts.cpp source/middle/facts.h source/middle/facts.cpp -- its facts\n";
    EXPECT_THAT(breaches(samplePlan(calls), files), testing::IsEmpty());

    std::vector<tSourceFile> gone = files;
    // An emptied describer.cpp reaches nothing, so the first entry has lost its call while the
    // second still holds.
    gone[0].text = "";
    EXPECT_THAT(breaches(samplePlan(calls), gone),
                testing::ElementsAre("floors.txt line 5: the call from source/low/describer.cpp through "
                                     "source/low/access.h to source/high/access.cpp is no longer made; take it off "
                                     "the list"));

    // A header of the higher floor that the lower one includes brings nothing of the floors above the foundation.
    std::vector<tSourceFile> heavy = files;
    heavy[5].text = "#include \"source/middle/facts.h\"\n#include \"source/high/more.h\"\n";
    // Contains, because the changed header breaks more than this: its include of itself is not of
    // the foundation either, and source/high/more.h is an unlisted include that goes up.
    EXPECT_THAT(breaches(samplePlan(calls), heavy),
                testing::Contains(testing::StartsWith("source/middle/facts.h:2: a header that a lower floor includes "
                                                      "for a call that goes up includes only the foundation")));
}

TEST(Floors, refuseAFileOffEveryFloorAndAListThatCannotBeRead)
{
    const std::vector<tSourceFile> files{
        {"source/stray/x.cpp", ""},
        {"source/notes.txt", "no includes here"},
        {"source/high/a.cpp", "#include \"source/stray/y.h\"\n"},
    };
    // The first entry has two paths and no reason, the second an unknown first word. The files are
    // checked in spite of both, so all four messages come together.
    EXPECT_THAT(
        breaches(samplePlan("up source/high/a.cpp source/low/z.h\nlevel 9: source/nine/\n"), files),
        testing::UnorderedElementsAre(testing::StartsWith("floors.txt line 5: a call that goes up names its caller"),
                                      testing::StartsWith("floors.txt line 6: neither a floor nor a call that goes up"),
                                      testing::StartsWith("source/stray/x.cpp: the file stands on no floor"),
                                      "source/high/a.cpp:1: source/stray/y.h stands on no floor"));
}

} // namespace
