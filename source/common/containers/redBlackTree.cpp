// The red-black algorithms, written once over the two node layouts. A layout tells how to reach a node's parent, how
// its colour is kept and how the header is told from a node.

#include "source/common/containers/redBlackTree.h"

namespace nQBSKW230 {

namespace {

struct tClassicLayout
{
    using tNode = tRbNode;
    using tLinks = tRbNode;

    static tLinks* parent(const tNode* node) { return node->parent; }
    static void setParent(tNode* node, tLinks* parent) { node->parent = parent; }
    static bool isRed(const tNode* node) { return node && node->colour == kRbRed; }
    static void setRed(tNode* node, bool red) { node->colour = red ? kRbRed : kRbBlack; }
    static bool isHeader(const tLinks* links) { return links->parent == nullptr; }
    static tNode* asNode(tLinks* links) { return links; }
    static void clear(tNode* node) { node->parent = node->left = node->right = nullptr; }
};

struct tCompactLayout
{
    using tNode = tCompactRbNode;
    using tLinks = tCompactRbLinks;

    static tLinks* parent(const tNode* node) { return compactRbParent(*node); }
    static void setParent(tNode* node, tLinks* parent)
    {
        node->parentWord = reinterpret_cast<uintptr_t>(parent) | (node->parentWord & kCompactRbBlackBit);
    }
    static bool isRed(const tNode* node) { return node && !compactRbIsBlack(*node); }
    static void setRed(tNode* node, bool red)
    {
        node->parentWord = red ? node->parentWord & ~kCompactRbBlackBit : node->parentWord | kCompactRbBlackBit;
    }
    static bool isHeader(const tLinks* links) { return links->parentWord == 0; }
    /// Only for links that are not the header's.
    static tNode* asNode(tLinks* links) { return static_cast<tNode*>(links); }
    static void clear(tNode* node)
    {
        node->parentWord = 0;
        node->left = node->right = nullptr;
    }
};

template <class tLayout>
class tRedBlack
{
public:
    using tNode = typename tLayout::tNode;
    using tLinks = typename tLayout::tLinks;

    static void rotate(tNode* node, bool toLeft)
    {
        tNode* risen = toLeft ? node->right : node->left;
        // The subtree that moves from the risen node to this one.
        tNode*& inner = toLeft ? risen->left : risen->right;
        (toLeft ? node->right : node->left) = inner;
        if (inner)
            tLayout::setParent(inner, node);
        tLinks* parent = tLayout::parent(node);
        tLayout::setParent(risen, parent);
        replaceChild(parent, node, risen);
        inner = node;
        tLayout::setParent(node, risen);
    }

    static void insertRebalance(tNode* node)
    {
        tLayout::setRed(node, true);
        while (!isRoot(node)) {
            tNode* parent = parentNode(node);
            if (!tLayout::isRed(parent))
                break;
            // A red parent is not the root, so there is a grandparent.
            tNode* grandparent = parentNode(parent);
            const bool parentIsLeft = grandparent->left == parent;
            tNode* uncle = parentIsLeft ? grandparent->right : grandparent->left;
            if (tLayout::isRed(uncle)) {
                tLayout::setRed(parent, false);
                tLayout::setRed(uncle, false);
                tLayout::setRed(grandparent, true);
                node = grandparent;
                continue;
            }
            if (node == (parentIsLeft ? parent->right : parent->left)) {
                node = parent;
                rotate(node, parentIsLeft);
                parent = parentNode(node);
            }
            tLayout::setRed(parent, false);
            tLayout::setRed(grandparent, true);
            rotate(grandparent, !parentIsLeft);
            break;
        }
        if (isRoot(node))
            tLayout::setRed(node, false);
    }

    static void eraseRebalance(tNode* node, tLinks* parentLinks)
    {
        while (!tLayout::isHeader(parentLinks) && !tLayout::isRed(node)) {
            tNode* parent = tLayout::asNode(parentLinks);
            // The removed black node leaves its side one black short, so the sibling is there.
            const bool isLeft = parent->left == node;
            tNode* sibling = isLeft ? parent->right : parent->left;
            if (tLayout::isRed(sibling)) {
                tLayout::setRed(sibling, false);
                tLayout::setRed(parent, true);
                rotate(parent, isLeft);
                sibling = isLeft ? parent->right : parent->left;
            }
            tNode* nearChild = isLeft ? sibling->left : sibling->right;
            tNode* farChild = isLeft ? sibling->right : sibling->left;
            if (!tLayout::isRed(nearChild) && !tLayout::isRed(farChild)) {
                tLayout::setRed(sibling, true);
                node = parent;
                parentLinks = tLayout::parent(parent);
                continue;
            }
            if (!tLayout::isRed(farChild)) {
                tLayout::setRed(nearChild, false);
                tLayout::setRed(sibling, true);
                rotate(sibling, !isLeft);
                sibling = isLeft ? parent->right : parent->left;
                farChild = isLeft ? sibling->right : sibling->left;
            }
            tLayout::setRed(sibling, tLayout::isRed(parent));
            tLayout::setRed(parent, false);
            tLayout::setRed(farChild, false);
            rotate(parent, isLeft);
            return;
        }
        if (node)
            tLayout::setRed(node, false);
    }

    static void erase(tNode* node)
    {
        tNode* replacing;
        tLinks* replacingParent;
        bool removedBlack;
        if (!node->left || !node->right) {
            replacing = node->left ? node->left : node->right;
            replacingParent = tLayout::parent(node);
            removedBlack = !tLayout::isRed(node);
            transplant(node, replacing);
        } else {
            tNode* successor = node->right;
            while (successor->left)
                successor = successor->left;
            removedBlack = !tLayout::isRed(successor);
            replacing = successor->right;
            if (tLayout::parent(successor) == node) {
                replacingParent = successor;
            } else {
                replacingParent = tLayout::parent(successor);
                transplant(successor, successor->right);
                successor->right = node->right;
                tLayout::setParent(successor->right, successor);
            }
            transplant(node, successor);
            successor->left = node->left;
            tLayout::setParent(successor->left, successor);
            tLayout::setRed(successor, tLayout::isRed(node));
        }
        if (removedBlack)
            eraseRebalance(replacing, replacingParent);
        tLayout::clear(node);
    }

private:
    static bool isRoot(const tNode* node) { return tLayout::isHeader(tLayout::parent(node)); }
    static tNode* parentNode(const tNode* node) { return tLayout::asNode(tLayout::parent(node)); }

    /// The header holds its root in its left link, so a node that is not its parent's left child is its right one.
    static void replaceChild(tLinks* parent, const tNode* old, tNode* replacement)
    {
        if (parent->left == old)
            parent->left = replacement;
        else
            tLayout::asNode(parent)->right = replacement;
    }

    static void transplant(tNode* old, tNode* replacement)
    {
        tLinks* parent = tLayout::parent(old);
        replaceChild(parent, old, replacement);
        if (replacement)
            tLayout::setParent(replacement, parent);
    }
};

using tClassic = tRedBlack<tClassicLayout>;
using tCompact = tRedBlack<tCompactLayout>;

} // namespace

void rbInsertRebalance(tRbNode* node)
{
    tClassic::insertRebalance(node);
}

void rbEraseRebalance(tRbNode* replacing, tRbNode* parent)
{
    tClassic::eraseRebalance(replacing, parent);
}

void rbErase(tRbNode* node)
{
    tClassic::erase(node);
}

void compactRbRotate(tCompactRbNode* node, bool toLeft)
{
    tCompact::rotate(node, toLeft);
}

void compactRbInsert(tCompactRbTree& tree, tCompactRbNode* node, tCompactRbLess less, void* context)
{
    node->left = node->right = nullptr;
    if (!tree.left) {
        node->parentWord = reinterpret_cast<uintptr_t>(&tree) | kCompactRbBlackBit;
        tree.left = node;
        return;
    }
    tCompactRbNode* parent = tree.left;
    for (;;) {
        tCompactRbNode*& child = less(*node, *parent, context) ? parent->left : parent->right;
        if (!child) {
            child = node;
            node->parentWord = reinterpret_cast<uintptr_t>(static_cast<tCompactRbLinks*>(parent));
            break;
        }
        parent = child;
    }
    tCompact::insertRebalance(node);
}

void compactRbEraseRebalance(tCompactRbNode* replacing, tCompactRbLinks* parent)
{
    tCompact::eraseRebalance(replacing, parent);
}

int compactRbErase(tCompactRbNode* node)
{
    tCompact::erase(node);
    return 0;
}

} // namespace nQBSKW230
