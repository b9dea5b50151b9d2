// The topography classes of the simulated devices, as a device's own driver library would write them: one class per
// device model, registered with the object library under the model's class name, whose objects keep the model's
// topography compressed and hand it to the routing library's decompressor.
//
// A model is a type that names its class and describes itself:
//
//     struct tSampleBoard
//     {
//         static constexpr nQBLYX100::tClassID ___classID{"nQBSIM::tSampleBoardTopography"};
//         static tDeviceModel describe();
//     };
//
// `tCountingTopography<tSampleBoard>` is then its class in the current interface and `tPlainTopography<tSampleBoard>`
// its class in the older one, which has no `prepare`.

#pragma once

#include "platform/object/tClass.h"
#include "qbskw/topography.h"
#include "simulator/machine/deviceModel.h"

#include <mutex>

namespace nQBSIM {

/// A model's topography, compressed from its description once and decompressed once, on first use. The record then
/// stays until the simulator unloads, so that it outlives every object that handed it out, clones included.
class tTopographySource
{
public:
    explicit tTopographySource(tDeviceModel model);
    tTopographySource(const tTopographySource&) = delete;
    ~tTopographySource();

    const tDeviceModel& model() const { return model_; }
    const tCompressedTopography& compressed() const { return compressed_; }

    /// Null with the decompressor's failure, which the next call tries again.
    const nQBSKW210::tTopographyInformation* record(int32_t& status);

private:
    tDeviceModel model_;
    tCompressedTopography compressed_;
    /// The terminal-set names that the record points at: null-terminated.
    std::vector<const char*> terminalSets_;

    std::mutex mutex_;
    const nQBSKW210::tTopographyInformation* record_ = nullptr;
    void* handle_ = nullptr;
};

/// The one source of a model.
template <class tModel>
tTopographySource& topographySourceOf()
{
    static tTopographySource source(tModel::describe());
    return source;
}

/// A topography object of the current interface. It answers once it, or the object it was cloned from, has been
/// prepared, as the routing library promises; before that it refuses with kStatusResourceNotInitialized.
template <class tModel>
class tCountingTopography final
    : public nQBLYX100::tDerives<tCountingTopography<tModel>, nQBSKW230::iReferenceCountingTopography>
{
public:
    using tDescribed = tModel;
    static constexpr nQBLYX100::tClassID ___classID = tModel::___classID;

    void prepare(int32_t& status) override { prepared_ = topographySourceOf<tModel>().record(status) != nullptr; }
    void reserved() override {}

    const nQBSKW210::tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        if (!prepared_)
            nQBVOS::setError(status, nQBVOS::kStatusResourceNotInitialized);
        return nQBVOS::isError(status) ? nullptr : topographySourceOf<tModel>().record(status);
    }

    nQBLYX100::tObject* clone(int32_t& status) const override { return nQBLYX100::cloneByAssignment(*this, status); }

    // The object is its class's; it has nothing of its own to write or read.
    void writeExternal(nQBLYX100::iObjectWriter&, int32_t&) const override {}
    void readExternal(nQBLYX100::iObjectReader&, int32_t&) override {}

private:
    bool prepared_ = false;
};

/// A topography object of the older interface: it answers at once.
template <class tModel>
class tPlainTopography final : public nQBLYX100::tDerives<tPlainTopography<tModel>, nQBSKW210::iTopography>
{
public:
    using tDescribed = tModel;
    static constexpr nQBLYX100::tClassID ___classID = tModel::___classID;

    const nQBSKW210::tTopographyInformation* getTopographyInformation(int32_t& status) override
    {
        return topographySourceOf<tModel>().record(status);
    }

    nQBLYX100::tObject* clone(int32_t& status) const override { return nQBLYX100::cloneByAssignment(*this, status); }

    void writeExternal(nQBLYX100::iObjectWriter&, int32_t&) const override {}
    void readExternal(nQBLYX100::iObjectReader&, int32_t&) override {}
};

/// Registers a topography class for as long as it lives, and builds its model's topography at once, so that a first
/// use never has to.
template <class tTopography>
class tTopographyRegistration : public nQBLYX100::tClassRegistration<tTopography>
{
public:
    tTopographyRegistration() { topographySourceOf<typename tTopography::tDescribed>(); }
};

} // namespace nQBSIM
