// The registry of a POSIX process: a tree in memory that starts empty, with the rules of the Windows registry that
// callers rely on. Letter case is folded for ASCII letters only.

#include "platform/os/registry.h"

#include "platform/os/errorNumbers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nQBOS {
namespace {

struct tNode
{
    struct tValue
    {
        std::u16string name;
        uint32_t type;
        std::vector<uint8_t> data;
    };

    std::u16string name;
    tNode* parent = nullptr;
    std::vector<std::shared_ptr<tNode>> children;
    std::vector<tValue> values;
    bool deleted = false;
};

constexpr char16_t foldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool sameName(std::u16string_view a, std::u16string_view b)
{
    return std::ranges::equal(a, b, {}, foldCase, foldCase);
}

std::u16string_view textOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

/// A key that is open. Its node outlives a deletion of the key for as long as the key stays open.
struct tRegistryKey
{
    std::shared_ptr<tNode> node;
    uint32_t access = 0;
};

namespace {

/// HKEY_LOCAL_MACHINE's handle, which needs no memory, so that asking for it cannot fail.
constinit tRegistryKey localMachine;

class tTree
{
public:
    static tTree& instance()
    {
        static tTree tree;
        return tree;
    }

    std::mutex mutex;

    /// Null when the key is not open; the root's node is the tree's root.
    const std::shared_ptr<tNode>* nodeOf(tRegistryKey* key) const
    {
        if (key == &localMachine)
            return &root_;
        return openKeys_.contains(key) ? &key->node : nullptr;
    }

    bool isOpen(tRegistryKey* key) const { return openKeys_.contains(key); }

    uint32_t accessOf(tRegistryKey* key) const { return key == &localMachine ? kKeyAllAccess : key->access; }

    /// Walks `path` from `start`. Below the root's SOFTWARE the 32-bit view turns into SOFTWARE\WOW6432Node, once.
    uint32_t resolve(std::shared_ptr<tNode> start, std::u16string_view path, uint32_t access, bool create,
                     std::shared_ptr<tNode>& found)
    {
        const bool view32 = (access & kKeyView32) != 0;
        bool redirected = false;
        bool skipNodeName = false;
        std::shared_ptr<tNode> current = std::move(start);
        auto redirect = [&]() -> uint32_t {
            if (!view32 || redirected || current->parent != root_.get() || !sameName(current->name, u"SOFTWARE"))
                return kErrorSuccess;
            redirected = skipNodeName = true;
            return step(current, u"WOW6432Node", create);
        };
        uint32_t error = redirect();
        for (size_t begin = 0; error == kErrorSuccess && begin <= path.size();) {
            const size_t end = std::min(path.find(u'\\', begin), path.size());
            const std::u16string_view part = path.substr(begin, end - begin);
            begin = end + 1;
            if (part.empty())
                continue;
            if (std::exchange(skipNodeName, false) && sameName(part, u"WOW6432Node"))
                continue;
            error = step(current, part, create);
            if (error == kErrorSuccess)
                error = redirect();
        }
        if (error == kErrorSuccess)
            found = std::move(current);
        return error;
    }

    uint32_t open(std::shared_ptr<tNode> node, uint32_t access, tRegistryKey** key)
    {
        auto opened = std::make_unique<tRegistryKey>(std::move(node), access);
        openKeys_.insert(opened.get());
        *key = opened.release();
        return kErrorSuccess;
    }

    void close(tRegistryKey* key)
    {
        openKeys_.erase(key);
        delete key;
    }

    uint32_t deleteTree(const std::shared_ptr<tNode>& node)
    {
        if (node == root_)
            return kErrorAccessDenied;
        markDeleted(*node);
        auto& siblings = node->parent->children;
        std::erase(siblings, node);
        return kErrorSuccess;
    }

private:
    tTree() : root_(std::make_shared<tNode>()) {}

    uint32_t step(std::shared_ptr<tNode>& current, std::u16string_view name, bool create)
    {
        for (const auto& child : current->children) {
            if (sameName(child->name, name)) {
                current = child;
                return kErrorSuccess;
            }
        }
        if (!create)
            return kErrorFileNotFound;
        auto child = std::make_shared<tNode>();
        child->name = name;
        child->parent = current.get();
        current->children.push_back(child);
        current = std::move(child);
        return kErrorSuccess;
    }

    static void markDeleted(tNode& node)
    {
        node.deleted = true;
        for (const auto& child : node.children)
            markDeleted(*child);
    }

    std::shared_ptr<tNode> root_;
    std::set<tRegistryKey*> openKeys_;
};

/// Runs `body` on the key's node under the tree's lock, after the checks that every call makes.
template <class tBody>
uint32_t withKey(tRegistryKey* key, uint32_t neededAccess, tBody&& body) noexcept
{
    try {
        tTree& tree = tTree::instance();
        const std::lock_guard lock(tree.mutex);
        const std::shared_ptr<tNode>* node = tree.nodeOf(key);
        if (!node)
            return kErrorInvalidHandle;
        if ((*node)->deleted)
            return kErrorKeyDeleted;
        if ((tree.accessOf(key) & neededAccess) != neededAccess)
            return kErrorAccessDenied;
        return body(tree, *node, tree.accessOf(key));
    } catch (const std::bad_alloc&) {
        return kErrorNotEnoughMemory;
    } catch (const std::length_error&) {
        return kErrorNotEnoughMemory;
    }
}

tNode::tValue* findValue(tNode& node, std::u16string_view name)
{
    for (auto& value : node.values) {
        if (sameName(value.name, name))
            return &value;
    }
    return nullptr;
}

/// Copies the value's data out by the rules of a query: the size always, the bytes only when they fit.
uint32_t copyData(const tNode::tValue& value, uint32_t* type, void* data, uint32_t* bytes)
{
    if (data && !bytes)
        return kErrorInvalidParameter;
    if (type)
        *type = value.type;
    if (!bytes)
        return kErrorSuccess;
    const auto size = static_cast<uint32_t>(value.data.size());
    const uint32_t room = *bytes;
    *bytes = size;
    if (!data)
        return kErrorSuccess;
    if (room < size)
        return kErrorMoreData;
    std::memcpy(data, value.data.data(), size);
    return kErrorSuccess;
}

} // namespace

tRegistryKey* registryLocalMachine() noexcept
{
    return &localMachine;
}

uint32_t registryOpenKey(tRegistryKey* parent, const char16_t* path, uint32_t access, tRegistryKey** key) noexcept
{
    if (!key)
        return kErrorInvalidParameter;
    *key = nullptr;
    return withKey(parent, 0, [&](tTree& tree, const std::shared_ptr<tNode>& node, uint32_t) {
        std::shared_ptr<tNode> found;
        const uint32_t error = tree.resolve(node, textOf(path), access, false, found);
        return error == kErrorSuccess ? tree.open(std::move(found), access, key) : error;
    });
}

uint32_t registryCreateKey(tRegistryKey* parent, const char16_t* path, uint32_t access, tRegistryKey** key) noexcept
{
    if (!key)
        return kErrorInvalidParameter;
    *key = nullptr;
    return withKey(parent, kKeyCreateSubKey, [&](tTree& tree, const std::shared_ptr<tNode>& node, uint32_t) {
        std::shared_ptr<tNode> found;
        const uint32_t error = tree.resolve(node, textOf(path), access, true, found);
        return error == kErrorSuccess ? tree.open(std::move(found), access, key) : error;
    });
}

uint32_t registryCloseKey(tRegistryKey* key) noexcept
{
    if (key == &localMachine)
        return kErrorSuccess;
    try {
        tTree& tree = tTree::instance();
        const std::lock_guard lock(tree.mutex);
        if (!tree.isOpen(key))
            return kErrorInvalidHandle;
        tree.close(key);
        return kErrorSuccess;
    } catch (const std::bad_alloc&) {
        return kErrorNotEnoughMemory;
    }
}

uint32_t registryQueryValue(tRegistryKey* key, const char16_t* name, uint32_t* type, void* data,
                            uint32_t* bytes) noexcept
{
    return withKey(key, kKeyQueryValue, [&](tTree&, const std::shared_ptr<tNode>& node, uint32_t) {
        const tNode::tValue* value = findValue(*node, textOf(name));
        return value ? copyData(*value, type, data, bytes) : kErrorFileNotFound;
    });
}

uint32_t registryEnumValue(tRegistryKey* key, uint32_t index, char16_t* name, uint32_t* nameChars, uint32_t* type,
                           void* data, uint32_t* bytes) noexcept
{
    if (!name || !nameChars)
        return kErrorInvalidParameter;
    return withKey(key, kKeyQueryValue, [&](tTree&, const std::shared_ptr<tNode>& node, uint32_t) {
        if (index >= node->values.size())
            return kErrorNoMoreItems;
        const tNode::tValue& value = node->values[index];
        if (value.name.size() >= *nameChars)
            return kErrorMoreData;
        std::ranges::copy(value.name, name);
        name[value.name.size()] = u'\0';
        *nameChars = static_cast<uint32_t>(value.name.size());
        return copyData(value, type, data, bytes);
    });
}

uint32_t registrySetValue(tRegistryKey* key, const char16_t* name, uint32_t type, const void* data,
                          uint32_t bytes) noexcept
{
    if (!data && bytes != 0)
        return kErrorInvalidParameter;
    return withKey(key, kKeySetValue, [&](tTree&, const std::shared_ptr<tNode>& node, uint32_t) {
        const auto* begin = static_cast<const uint8_t*>(data);
        std::vector<uint8_t> copied(begin, begin + bytes);
        tNode::tValue* value = findValue(*node, textOf(name));
        if (!value) {
            node->values.push_back({std::u16string(textOf(name)), type, std::move(copied)});
            return kErrorSuccess;
        }
        value->type = type;
        value->data = std::move(copied);
        return kErrorSuccess;
    });
}

uint32_t registryDeleteValue(tRegistryKey* key, const char16_t* name) noexcept
{
    return withKey(key, kKeySetValue, [&](tTree&, const std::shared_ptr<tNode>& node, uint32_t) {
        const size_t before = node->values.size();
        std::erase_if(node->values, [&](const tNode::tValue& value) { return sameName(value.name, textOf(name)); });
        return node->values.size() == before ? kErrorFileNotFound : kErrorSuccess;
    });
}

uint32_t registryDeleteTree(tRegistryKey* parent, const char16_t* path, uint32_t view) noexcept
{
    return withKey(parent, 0, [&](tTree& tree, const std::shared_ptr<tNode>& node, uint32_t) {
        std::shared_ptr<tNode> found;
        const uint32_t error = tree.resolve(node, textOf(path), view & (kKeyView32 | kKeyView64), false, found);
        return error == kErrorSuccess ? tree.deleteTree(found) : error;
    });
}

} // namespace nQBOS
