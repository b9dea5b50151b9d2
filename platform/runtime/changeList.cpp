// Change lists. The external form is a U32 count of changes, then for each its U32 kind and U32 primitive ID and:
// for an addition the settings as an object, the supervisor's class name as a String and the environment; for a
// removal the environment; for an update the settings as an object, the environment and the U32 flags.

#include "platform/runtime/changeList.h"

#include "platform/object/objectStreams.h"

namespace nQBTEV100 {

using nQBHASK100::tStatus2;
using nQBLYX100::tOwned;
using tKind = tRuntimeSpecificationChange::tKind;

namespace {

void writeChange(const tRuntimeSpecificationChange& change, nQBLYX100::iObjectWriter& writer, int32_t& status)
{
    writer.writeU32(static_cast<uint32_t>(change.kind), status);
    writer.writeU32(change.primitiveID, status);
    if (change.kind != tKind::remove) {
        const auto* settings = nQBLYX100::classCast<nQBLYX100::iExternalizable>(change.settings.get());
        if (!settings) {
            nQBVOS::setError(status, nQBVOS::kStatusWrongClass);
            return;
        }
        writer.writeObject(*settings, status);
    }
    if (change.kind == tKind::add)
        writer.writeString(change.supervisorClassName, status);
    change.environment.writeExternal(writer, status);
    if (change.kind == tKind::update)
        writer.writeU32(change.updateFlags, status);
}

/// `status` starts at 0.
void readChange(tRuntimeSpecificationChange& change, nQBLYX100::iObjectReader& reader, int32_t& status)
{
    const uint32_t kind = reader.readU32(status);
    if (status != 0)
        return;
    if (kind < uint32_t(tKind::add) || kind > uint32_t(tKind::update)) {
        nQBVOS::setError(status, nQBVOS::kStatusMalformedChangeList);
        return;
    }
    change.kind = static_cast<tKind>(kind);
    change.primitiveID = reader.readU32(status);
    if (change.kind != tKind::remove)
        change.settings = reader.readObject<iPrimitiveSettings>(status);
    if (change.kind == tKind::add)
        change.supervisorClassName = reader.readString(status);
    change.environment.readExternal(reader, status);
    if (change.kind == tKind::update)
        change.updateFlags = reader.readU32(status);
}

class tRuntimeSpecificationChangeList
    : public nQBLYX100::tDerives<tRuntimeSpecificationChangeList, iRuntimeSpecificationChangeList>
{
public:
    static constexpr nQBLYX100::tClassID ___classID{"nQBTEV100::tRuntimeSpecificationChangeList"};

    void addPrimitive(const iPrimitiveSettings& settings, std::string_view supervisorClassName,
                      const tEnvironmentID& environment, tStatus2& status) override
    {
        if (!status.isError() && supervisorClassName.empty())
            nQBHASK100::setError(status, nQBVOS::kStatusInvalidArgument);
        record(tKind::add, &settings, supervisorClassName, environment, 0, status);
    }

    void removePrimitive(uint32_t primitiveID, const tEnvironmentID& environment, tStatus2& status) override
    {
        nQBHASK100::guarded(status, [&] {
            tRuntimeSpecificationChange& change = changes_.emplace_back();
            change.kind = tKind::remove;
            change.primitiveID = primitiveID;
            change.environment = environment;
        });
    }

    void updatePrimitive(const iPrimitiveSettings& settings, const tEnvironmentID& environment, uint32_t flags,
                         tStatus2& status) override
    {
        record(tKind::update, &settings, {}, environment, flags, status);
    }

    void clear(tStatus2& status) override
    {
        if (!status.isError())
            changes_.clear();
    }

    const std::vector<tRuntimeSpecificationChange>& getChanges() const override { return changes_; }

    void writeExternal(nQBLYX100::iObjectWriter& writer, int32_t& status) const override
    {
        writer.writeU32(static_cast<uint32_t>(changes_.size()), status);
        for (const tRuntimeSpecificationChange& change : changes_)
            writeChange(change, writer, status);
    }

    /// Replaces the changes when the whole list reads, and keeps them otherwise; data that ends early gives
    /// kStatusEndOfData. The count is not trusted to size anything: the list grows as changes arrive.
    void readExternal(nQBLYX100::iObjectReader& reader, int32_t& status) override
    {
        nQBLYX100::readWhole(status, [&](int32_t& code) {
            std::vector<tRuntimeSpecificationChange> changes;
            const uint32_t count = reader.readU32(code);
            for (uint32_t i = 0; i < count && code == 0; ++i)
                readChange(changes.emplace_back(), reader, code);
            if (code == 0)
                changes_ = std::move(changes);
        });
    }

private:
    void record(tKind kind, const iPrimitiveSettings* settings, std::string_view supervisorClassName,
                const tEnvironmentID& environment, uint32_t flags, tStatus2& status)
    {
        nQBHASK100::guarded(status, [&] {
            tRuntimeSpecificationChange change;
            change.kind = kind;
            int32_t code = 0;
            change.settings = cloneSettings(*settings, code);
            nQBHASK100::setError(status, code);
            if (status.isError())
                return;
            change.primitiveID = change.settings->getRuntimePrimitiveID(status);
            change.supervisorClassName = supervisorClassName;
            change.environment = environment;
            change.updateFlags = flags;
            changes_.push_back(std::move(change));
        });
    }

    std::vector<tRuntimeSpecificationChange> changes_;
};

const nQBLYX100::tClassRegistration<tRuntimeSpecificationChangeList> changeListClass;

} // namespace

iRuntimeSpecificationChangeList* tRuntimeSpecificationChangeListFactory::createChangeList(tStatus2& status)
{
    int32_t code = status.code();
    tOwned<iRuntimeSpecificationChangeList> list = nQBLYX100::newInstanceOf<iRuntimeSpecificationChangeList>(
        tRuntimeSpecificationChangeList::___classID.name, code);
    nQBHASK100::setError(status, code);
    return list.release();
}

void tRuntimeSpecificationChangeListFactory::destroyChangeList(iRuntimeSpecificationChangeList*& list, tStatus2&)
{
    nQBLYX100::deleteOwnedObject(list);
    list = nullptr;
}

} // namespace nQBTEV100
