// Hands arbitrary seeds, destinations and modifiers texts to the route calculation export, the way a coordinator
// would. Every input must end in a reply or an error: the reply is one JSON value, the status's JSON is one JSON value,
// a failure leaves no reply, and the session answers the next calculation as before. The input holds the three texts
// separated by NUL bytes; without a third the modifiers are null.

#include "fuzz/require.h"
#include "qbskw/routingPlugin.h"
#include "simulator/machine/sampleMachine.h"
#include "source/common/json/jsonStrict.h"
#include "source/common/status/tCStatus.h"
#include "tests/zuna-interop/routing-adaptor/answeringSupervisor.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace nQBSKW230;

namespace {

using nFuzz::require;

void* reallocateReply(void* previous, uint64_t size)
{
    return std::realloc(previous, static_cast<size_t>(size));
}

qbzuna_ra_tSession* session()
{
    static const tClassRegistration<nTest::tAnsweringSupervisor> registration;
    static qbzuna_ra_tSession* const made = [] {
        require(qbsim_installSampleMachine() == 0);
        tCStatus status = emptyCStatus();
        qbzuna_ra_tSession* s = qbzuna_ra_qbskw2u_createSession("5d1a0000-0000-4000-8000-000000000001", reallocateReply,
                                                                reinterpret_cast<qbzuna_ra_tStatus*>(&status));
        require(status.code == 0 && s);
        return s;
    }();
    return made;
}

bool isOneValue(const char* text)
{
    return text && isStrictJsonValue(text, std::strlen(text));
}

/// Runs one calculation and checks what comes back.
void calculate(const char* seeds, const char* destinations, const char* modifiers, bool mustSucceed)
{
    tCStatus status = emptyCStatus();
    char* reply = nullptr;
    qbzuna_ra_qbskw2u_calculateRoute(session(), seeds, destinations, modifiers, &reply,
                                     reinterpret_cast<qbzuna_ra_tStatus*>(&status));
    if (status.code < 0)
        require(!reply && !mustSucceed);
    else
        require(isOneValue(reply));
    if (status.json)
        require(isOneValue(status.json));
    std::free(reply);
    releaseCStatusJson(&status);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each text in a buffer of its own, exactly as long as it is, so that a read past its NUL is seen.
    std::vector<std::vector<char>> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && texts.size() < 3)
            texts.emplace_back();
        else
            texts.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<std::unique_ptr<char[]>> owned;
    for (const std::vector<char>& text : texts) {
        owned.push_back(std::make_unique<char[]>(text.size() + 1));
        if (!text.empty())
            std::memcpy(owned.back().get(), text.data(), text.size());
        owned.back()[text.size()] = '\0';
    }
    const char* seeds = owned[0].get();
    const char* destinations = owned.size() > 1 ? owned[1].get() : "[]";
    const char* modifiers = owned.size() > 2 ? owned[2].get() : nullptr;
    calculate(seeds, destinations, modifiers, false);
    calculate("[]", R"(["Line0"])", nullptr, true);
    return 0;
}
