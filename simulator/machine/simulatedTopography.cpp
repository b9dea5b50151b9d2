/*
 * Compresses a model's topography on construction, decompresses it when record() is first called,
 * and gives the result back on destruction. The mutex keeps concurrent first callers from
 * decompressing it twice.
 */
#include "simulator/machine/simulatedTopography.h"

#include "qbskw/decompressor.h"

namespace nQBSIM {

tTopographySource::tTopographySource(tDeviceModel model) : model_(std::move(model)), compressed_(model_.compress())
{
    // These pointers refer to strings inside model_, so its terminalSets must not change while the
    // source lives.
    for (const std::string& name : model_.terminalSets)
        terminalSets_.push_back(name.c_str());
    terminalSets_.push_back(nullptr);
}

tTopographySource::~tTopographySource()
{
    int32_t status = 0;
    // handle_ is still null if record() was never called.
    if (handle_)
        nQBSKW230::tDecompressor::cleanupTopographyDecompression(record_, handle_, status);
}

const nQBSKW210::tTopographyInformation* tTopographySource::record(int32_t& status)
{
    if (nQBVOS::isError(status))
        return nullptr;
    const std::lock_guard lock(mutex_);
    if (!record_) {
        record_ = nQBSKW230::tDecompressor::decompressTopography(
            nQBVOS::tRZVersion(compressed_.version), compressed_.decompressedSize, compressed_.blob.data(),
            static_cast<uint32_t>(compressed_.blob.size()), compressed_.ids.data(),
            static_cast<uint32_t>(compressed_.ids.size()), terminalSets_.data(), handle_, status);
    }
    return record_;
}

} // namespace nQBSIM
