// The plug-in's JSON replies, written into a buffer that doubles whenever a member does not fit.

#include "source/zuna-interop/routing-adaptor/pluginReplies.h"

#include "source/zuna-interop/routing-adaptor/pluginErrors.h"
#include "source/zuna-interop/terminal-dictionary/tTerminalDictionary.h"

#include <cstdlib>
#include <cstring>

namespace nQBSKW230 {

tReplyBuffer::tReplyBuffer()
{
    data_ = static_cast<char*>(std::calloc(kInitialSize, 1));
    if (!data_)
        return;
    size_ = kInitialSize;
    std::memcpy(data_, "[]", 2);
    data_[size_ - 1] = kJsonBufferEnd;
    writer_.pos = data_ + 1;
}

tReplyBuffer::~tReplyBuffer()
{
    std::free(data_);
}

char* tReplyBuffer::grow(char* pos, void* self)
{
    auto& buffer = *static_cast<tReplyBuffer*>(self);
    const size_t offset = static_cast<size_t>(pos - buffer.data_);
    if (buffer.size_ > SIZE_MAX / 2)
        return nullptr;
    const size_t grown = buffer.size_ * 2;
    auto* data = static_cast<char*>(std::realloc(buffer.data_, grown));
    if (!data)
        return nullptr;
    std::memset(data + buffer.size_ - 1, 0, grown - buffer.size_ + 1);
    data[grown - 1] = kJsonBufferEnd;
    buffer.data_ = data;
    buffer.size_ = grown;
    return data + offset;
}

void writeHandledConstraints(tJsonWriter& writer)
{
    writer.writeStringMember({nullptr, "inversionNeeded"}).writeStringMember({nullptr, "passthroughGroup"});
}

void writePossibilities(tJsonWriter& writer, const std::vector<tJsonPossibility>& possibilities)
{
    for (const tJsonPossibility& p : possibilities) {
        writer.openObjectMember({nullptr});
        writer.pos = writer.writeUIntMember(writer.pos, "ticket", p.ticket);
        writer.writeStringMember({"destination", p.destination.c_str()});
        writer.pos = writer.writeUIntMember(writer.pos, "cost", p.cost);
        writer.pos =
            writer.writeUIntMember(writer.pos, "indexOfStartingSeed", static_cast<uint32_t>(p.indexOfStartingSeed));
        writer.openObjectMember({"constraints"});
        if (p.inversionNeeded)
            writer.write([](char* at) { return jsonPutBool(at, "inversionNeeded", true); });
        if (!p.passthroughGroup.empty())
            writer.writeStringMember({"passthroughGroup", p.passthroughGroup.c_str()});
        if (p.qbfenUseIDevice != kNoInterconnectDevice)
            writer.pos = writer.writeUIntMember(writer.pos, "qbfenUseIDevice", p.qbfenUseIDevice);
        writer.closeObject().closeObject();
    }
}

void writeConflicts(tJsonWriter& writer, const std::vector<tSessionTicket>& conflicts)
{
    for (const tSessionTicket& conflict : conflicts) {
        writer.openObjectMember({nullptr});
        writer.write([&](char* at) { return jsonPutU64(at, "sessionId", conflict.sessionId); });
        writer.pos = writer.writeUIntMember(writer.pos, "ticket", conflict.ticket);
        writer.closeObject();
    }
}

void writeTerminalPath(tJsonWriter& writer, const tTerminalDictionary& dictionary,
                       const tNoThrowVector<uint32_t>& terminals)
{
    for (uint32_t index : terminals) {
        const TerminalData* entry = dictionary.findPrimaryByIndex(index);
        if (!entry)
            raisePluginError(kStatusInvalidTerminal, kInvalidTerminalConstant, [&](tJsonWriter& debug) {
                debug.openObjectMember({"skwra"}).writeStringMember({"msg", "terminal not found"});
                debug.pos = debug.writeUIntMember(debug.pos, "terminalID", index);
                debug.closeObject();
            });
        writer.writeStringMember({nullptr, entry->name.c_str()});
    }
}

} // namespace nQBSKW230
