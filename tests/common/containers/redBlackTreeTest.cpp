/*
 * Puts one set of tests to two red-black trees with different interfaces. Each kit wraps a tree
 * behind the same operations: for the classic one the caller finds the place and links the node,
 * while the compact one searches by itself with a comparison function. The typed fixture owns the
 * entries, works through the kit alone, and can walk the whole tree to check its rules. Each entry
 * carries its arrival number, so the order among equal keys can be checked as well.
 */
#include "source/common/containers/redBlackTree.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace nQBSKW230 {
namespace {

using testing::ElementsAre;

/// The classic kit, linked the way its callers link it: a new node goes below the last node that it is not less than.
struct tClassicKit
{
    // The node is the base of the entry, so a static_cast leads from a node found in the tree back
    // to its key.
    struct tEntry : tRbNode
    {
        int key;
        int arrival;
    };

    // Stands above the root: its left link is the root, and the root's parent is the header. It is
    // no tEntry, so it must never be cast to one.
    tRbNode header;

    tEntry* root() const { return static_cast<tEntry*>(header.left); }
    static tEntry* left(const tEntry* entry) { return static_cast<tEntry*>(entry->left); }
    static tEntry* right(const tEntry* entry) { return static_cast<tEntry*>(entry->right); }
    static const void* parentOf(const tEntry* entry) { return entry->parent; }
    static bool isBlack(const tEntry* entry) { return entry->colour == kRbBlack; }
    const void* headerAddress() const { return &header; }

    void insert(tEntry* entry)
    {
        // `link` is the address of the pointer that will receive the entry. It starts at the
        // header's left link, so an empty tree needs no case of its own. An equal key is not less
        // and goes right, behind the ones already there.
        tRbNode* parent = &header;
        tRbNode** link = &header.left;
        while (*link) {
            parent = *link;
            link = entry->key < static_cast<tEntry*>(parent)->key ? &parent->left : &parent->right;
        }
        *link = entry;
        entry->parent = parent;
        // Comes last because rebalancing works from the entry up through its parent, and so needs
        // both links in place.
        rbInsertRebalance(entry);
    }

    void erase(tEntry* entry) { rbErase(entry); }
    static bool isCleared(const tEntry* entry) { return !entry->parent && !entry->left && !entry->right; }
};

struct tCompactKit
{
    struct tEntry : tCompactRbNode
    {
        int key;
        int arrival;
    };

    tCompactRbTree tree;

    tEntry* root() const { return static_cast<tEntry*>(tree.left); }
    static tEntry* left(const tEntry* entry) { return static_cast<tEntry*>(entry->left); }
    static tEntry* right(const tEntry* entry) { return static_cast<tEntry*>(entry->right); }
    static const void* parentOf(const tEntry* entry) { return compactRbParent(*entry); }
    static bool isBlack(const tEntry* entry) { return compactRbIsBlack(*entry); }
    const void* headerAddress() const { return &tree; }

    // `context` is the pointer given to compactRbInsert; it has to point to an int, which goes up
    // by one for each comparison.
    static bool less(const tCompactRbNode& a, const tCompactRbNode& b, void* context)
    {
        ++*static_cast<int*>(context);
        return static_cast<const tEntry&>(a).key < static_cast<const tEntry&>(b).key;
    }

    void insert(tEntry* entry)
    {
        int comparisons = 0;
        // The tree compares keys while it looks for the place, so the entry's key must be set
        // before this call.
        compactRbInsert(tree, entry, less, &comparisons);
    }

    void erase(tEntry* entry) { EXPECT_EQ(compactRbErase(entry), 0); }
    static bool isCleared(const tEntry* entry) { return !entry->parentWord && !entry->left && !entry->right; }
};

template <class tKit>
class RedBlackTree : public testing::Test
{
protected:
    using tEntry = typename tKit::tEntry;

    tEntry* insert(int key)
    {
        tEntry& entry = entries_.emplace_back();
        entry.key = key;
        // Counted from one. Erased entries stay in the deque, so a number is never given out twice
        // within a test.
        entry.arrival = static_cast<int>(entries_.size());
        kit_.insert(&entry);
        return &entry;
    }

    /// Checks the red-black rules and the links, and gives the keys and arrivals in order.
    std::vector<std::pair<int, int>> checkedContents() const
    {
        // Filled by the same walk that checks the heights. If the root itself is at fault there is
        // no walk, and the contents stay empty.
        std::vector<std::pair<int, int>> contents;
        // Holds one message: a later fault replaces an earlier one, and any at all fails the test.
        std::string fault;
        if (const tEntry* root = kit_.root()) {
            if (tKit::parentOf(root) != kit_.headerAddress())
                fault = "the root's parent is not the header";
            else if (!tKit::isBlack(root))
                fault = "the root is red";
            else
                blackHeight(root, contents, fault);
        }
        EXPECT_EQ(fault, "");
        return contents;
    }

    /// The black nodes on every path from the entry down, which must be the same on each.
    int blackHeight(const tEntry* entry, std::vector<std::pair<int, int>>& contents, std::string& fault) const
    {
        // A missing child counts as one black node, so a lone black root has height 2. Only the
        // comparison between the two sides matters, not where the count starts.
        if (!entry)
            return 1;
        for (const tEntry* child : {tKit::left(entry), tKit::right(entry)}) {
            if (child && tKit::parentOf(child) != entry)
                fault = "a child does not know its parent below " + std::to_string(entry->key);
            if (child && !tKit::isBlack(entry) && !tKit::isBlack(child))
                fault = "two reds in a row at " + std::to_string(entry->key);
        }
        // The left side, the entry, then the right side: this order makes the contents come out in
        // the order of the tree.
        const int left = blackHeight(tKit::left(entry), contents, fault);
        contents.emplace_back(entry->key, entry->arrival);
        const int right = blackHeight(tKit::right(entry), contents, fault);
        if (left != right)
            fault = "black heights differ at " + std::to_string(entry->key);
        // isBlack adds 1 for a black entry and 0 for a red one. The left height can stand for
        // both, since a difference has already been noted as a fault.
        return left + tKit::isBlack(entry);
    }

    tKit kit_;
    // A deque does not move its elements when one is added at the end. The tree links the entries
    // by address, so a vector that grew would leave it with dangling pointers.
    std::deque<tEntry> entries_;
};

using tKits = testing::Types<tClassicKit, tCompactKit>;
TYPED_TEST_SUITE(RedBlackTree, tKits);

TYPED_TEST(RedBlackTree, BalancesAnAscendingRun)
{
    auto* one = this->insert(1);
    auto* two = this->insert(2);
    auto* three = this->insert(3);
    // Unbalanced, the three would hang in a chain to the right. The third insertion rotates 2 to
    // the top and leaves it black with two red children.
    EXPECT_EQ(this->kit_.root(), two);
    EXPECT_TRUE(TypeParam::isBlack(two));
    EXPECT_FALSE(TypeParam::isBlack(one));
    EXPECT_FALSE(TypeParam::isBlack(three));

    // The node erased here has two children, so another has to take its place. Entries are linked
    // and not copied, so the pointers to the remaining ones stay good.
    this->kit_.erase(two);
    EXPECT_TRUE(TypeParam::isCleared(two));
    EXPECT_THAT(this->checkedContents(), ElementsAre(std::pair(1, 1), std::pair(3, 3)));
}

TYPED_TEST(RedBlackTree, PutsAnEqualKeyAfterTheOnesBefore)
{
    // The key 5 arrives first, third and fifth, and these must stay in that order between 3 and 7.
    this->insert(5);
    this->insert(7);
    this->insert(5);
    this->insert(3);
    this->insert(5);
    EXPECT_THAT(this->checkedContents(),
                ElementsAre(std::pair(3, 4), std::pair(5, 1), std::pair(5, 3), std::pair(5, 5), std::pair(7, 2)));
}

TYPED_TEST(RedBlackTree, StaysValidThroughRandomInsertsAndErases)
{
    using tEntry = typename TypeParam::tEntry;
    // The standard fixes what this generator yields for a given seed, so a failure comes back at
    // the same step in each run.
    std::mt19937 random(2024);
    std::vector<tEntry*> live;
    // The tree grows to about 150 nodes and then stays about that big.
    for (int step = 0; step < 2000; ++step) {
        // Below 150 entries an insertion has four chances in five; from there on it has two, so
        // erasing prevails and pulls the size back.
        if (live.empty() || random() % 5 < (live.size() < 150 ? 4u : 2u)) {
            // With 60 possible keys for some 150 entries, equal keys are common, which tests their
            // order too.
            live.push_back(this->insert(static_cast<int>(random() % 60)));
        } else {
            const size_t index = random() % live.size();
            this->kit_.erase(live[index]);
            ASSERT_TRUE(TypeParam::isCleared(live[index]));
            live.erase(live.begin() + static_cast<ptrdiff_t>(index));
        }
        std::vector<std::pair<int, int>> expected;
        for (const tEntry* entry : live)
            expected.emplace_back(entry->key, entry->arrival);
        // Pairs sort by key and then by arrival, which is just the order the tree has to keep.
        std::ranges::sort(expected);
        ASSERT_EQ(this->checkedContents(), expected) << "after step " << step;
    }
    // Goes on down to the empty tree, so the last erase must also clear the header's link to the
    // root.
    while (!live.empty()) {
        this->kit_.erase(live.back());
        live.pop_back();
    }
    EXPECT_EQ(this->kit_.root(), nullptr);
}

TEST(CompactRedBlackTree, RotationKeepsEachColour)
{
    tCompactKit kit;
    std::deque<tCompactKit::tEntry> entries(3);
    for (int i = 0; i < 3; ++i) {
        entries[i].key = i;
        kit.insert(&entries[i]);
    }
    // 1 is the black root with two red children; rotating it left raises 2.
    compactRbRotate(&entries[1], true);
    // A bare rotation changes links and not colours, so the raised 2 stays red and 1 stays black.
    // That breaks the rule of a black root, which is why the links are checked one by one and not
    // with the fixture's walk.
    EXPECT_EQ(kit.root(), &entries[2]);
    EXPECT_EQ(tCompactKit::left(&entries[2]), &entries[1]);
    EXPECT_EQ(tCompactKit::left(&entries[1]), &entries[0]);
    EXPECT_FALSE(tCompactKit::isBlack(&entries[2]));
    EXPECT_TRUE(tCompactKit::isBlack(&entries[1]));
    EXPECT_EQ(tCompactKit::parentOf(&entries[2]), kit.headerAddress());
}

} // namespace
} // namespace nQBSKW230
