// The messages that a plug-in session exchanges with its coordinator-interop supervisor through control operations,
// and the opcodes that carry them. The supervisor is built apart from this library and reads the bytes alone, so each
// serialised form is fixed field by field (docs/plugin.md). A message never owns its list: the caller attaches its own
// vector, which the message writes from or fills in place.

#pragma once

#include "platform/object/objectStreams.h"
#include "source/common/containers/noThrowRecords.h"
#include "source/common/containers/noThrowVector.h"
#include "source/common/vocabulary.h"

namespace nQBSKW230::nZUNACONTROL {

/// The opcodes of the control operations between a session and its supervisor.
enum tOpcode : uint32_t
{
    kCalculateRoute = 0x100,
    kDestroyRoute = 0x101,
    kReserveRoute = 0x102,
    kProgramRoute = 0x103,
    kUnreserveRoute = 0x104,
    kUnprogramRoute = 0x105,
    kRouteTerminalPath = 0x106,
    kSetVsynBusOwner = 0x107,
    kBeginExceptionalRouteDestruction = 0x108,
    kQueryInterconnectDevice = 0x109,
    kCalculateResetTerminal = 0x10a,
};

/// The reset types of a reset calculation.
inline constexpr uint32_t kResetDefault = 1;
inline constexpr uint32_t kResetFloating = 2;

// Every reader runs under a code of its own, so that a warning already in the caller's code cannot hide a short reply,
// and a reply that ends before its content does gives kStatusEndOfData. Elements are appended only when read whole. A
// message whose list is not attached gives kStatusNullPointer and touches nothing.

class tCalculateRouteInput : public tDerives<tCalculateRouteInput, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tCalculateRouteInput"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    tNoThrowVector<tRouteSeed>* seeds = nullptr;
    tNoThrowVector<uint32_t>* destinations = nullptr;
    bool calculateIgnoresReservations = false;
    bool forceUnprogramAtCleanup = false;
    tGUID runtimeGuid;
};

class tCalculateRouteOutput : public tDerives<tCalculateRouteOutput, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tCalculateRouteOutput"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    tNoThrowVector<tRoutePossibility>* possibilities = nullptr;
    int32_t result = 0;
};

class tTicketContainer : public tDerives<tTicketContainer, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tTicketContainer"};

    tTicketContainer() = default;
    explicit tTicketContainer(uint32_t ticket) : ticket(ticket) {}

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    uint32_t ticket = 0;
};

class tGetTerminalList : public tDerives<tGetTerminalList, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tGetTerminalList"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    tNoThrowVector<uint32_t>* terminals = nullptr;
};

class tReserveRouteOutput : public tDerives<tReserveRouteOutput, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tReserveRouteOutput"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    tNoThrowVector<tSessionTicket>* conflicts = nullptr;
};

class tBoolContainer : public tDerives<tBoolContainer, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tBoolContainer"};

    tBoolContainer() = default;
    explicit tBoolContainer(bool value) : value(value) {}

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    bool value = false;
};

class tCalculateResetInput : public tDerives<tCalculateResetInput, iExternalizable>
{
public:
    static constexpr tClassID ___classID{"nQBSKW230::nZUNACONTROL::tCalculateResetInput"};

    void writeExternal(iObjectWriter& writer, int32_t& status) const override;
    void readExternal(iObjectReader& reader, int32_t& status) override;

    uint32_t terminalIndex = 0;
    uint32_t typeOfReset = kResetDefault;
};

} // namespace nQBSKW230::nZUNACONTROL
