// Two red-black tree kits that callers link their own nodes into, so that a cache or a map can keep its entries without
// an allocation of the container's own. A caller embeds a node at the start of its entry and casts back from it.
//
// The classic kit: a node holds its parent, two children and a colour word; the tree is a header node whose parent is
// null and whose left link holds the root. The caller links a new node as a leaf (or as the header's left child) and
// calls rbInsertRebalance.
//
// The compact kit: a node is three words, the parent's address with the colour in bit 0 (1 black), and two children;
// the tree is a header of two words {0; root}. Its insert and erase do the linking themselves.

#pragma once

#include <cstdint>

namespace nQBSKW230 {

inline constexpr uint32_t kRbRed = 0;
inline constexpr uint32_t kRbBlack = 1;

struct tRbNode
{
    tRbNode* parent = nullptr;
    tRbNode* left = nullptr;
    tRbNode* right = nullptr;
    uint32_t colour = kRbRed;
};

/// Colours a node that was just linked in red and restores the red-black rules from it upward.
void rbInsertRebalance(tRbNode* node);

/// Restores the rules after a black node was unlinked; `replacing` took its place (it may be null) under `parent`.
void rbEraseRebalance(tRbNode* replacing, tRbNode* parent);

/// Unlinks a node: a node with two children gives its place and colour to its in-order successor. Then rebalances.
/// The node's links are cleared.
void rbErase(tRbNode* node);

struct tCompactRbNode;

/// What a compact node and the compact tree's header have in common. The header's parent word is 0.
struct tCompactRbLinks
{
    uintptr_t parentWord = 0;
    tCompactRbNode* left = nullptr;
};

struct tCompactRbNode : tCompactRbLinks
{
    tCompactRbNode* right = nullptr;
};

/// The header {0; root}.
using tCompactRbTree = tCompactRbLinks;

/// Whether `a`, the node being inserted, goes before `b`.
using tCompactRbLess = bool (*)(const tCompactRbNode& a, const tCompactRbNode& b, void* context);

inline constexpr uintptr_t kCompactRbBlackBit = 1;

inline tCompactRbLinks* compactRbParent(const tCompactRbNode& node)
{
    return reinterpret_cast<tCompactRbLinks*>(node.parentWord & ~kCompactRbBlackBit);
}

inline bool compactRbIsBlack(const tCompactRbNode& node)
{
    return (node.parentWord & kCompactRbBlackBit) != 0;
}

/// Rotates the node to the left (its right child rises) or to the right. Each node keeps its colour.
void compactRbRotate(tCompactRbNode* node, bool toLeft);

/// Links the node in: after every node that is not greater, so that equal nodes keep the order they came in.
void compactRbInsert(tCompactRbTree& tree, tCompactRbNode* node, tCompactRbLess less, void* context);

/// Restores the rules after a black node was unlinked; `replacing` took its place (it may be null) under `parent`.
void compactRbEraseRebalance(tCompactRbNode* replacing, tCompactRbLinks* parent);

/// Unlinks the node from its tree, found through its parents, and clears its three words. Returns 0.
int compactRbErase(tCompactRbNode* node);

} // namespace nQBSKW230
