// The two topography interfaces as the object library sees them: registered by name but never made, and cast by
// class ID through a concrete class of another library.

#include "qbskw/topography.h"
#include "tests/support/matchers.h"

#include <gmock/gmock.h>

namespace nQBSKW230 {
namespace {

using namespace nQBLYX100;
using namespace nQBVOS;

// The smallest concrete class over the interface: its overrides do nothing, except that it hands
// out its own record and can clone itself. The tests need it because the interfaces cannot be
// instantiated.
class tCountingTopography : public tDerives<tCountingTopography, iReferenceCountingTopography>
{
public:
    static constexpr tClassID ___classID{"nTest::tCountingTopography"};

    void prepare(int32_t&) override {}
    void reserved() override {}
    // Points into the object, so the result is valid only as long as the object lives.
    const nQBSKW210::tTopographyInformation* getTopographyInformation(int32_t&) override { return &record; }
    tObject* clone(int32_t& status) const override { return cloneByAssignment(*this, status); }
    void writeExternal(iObjectWriter&, int32_t&) const override {}
    void readExternal(iObjectReader&, int32_t&) override {}

    nQBSKW210::tTopographyInformation record{};
};

// Registered during static initialisation, before the tests run, so that tClass::forName can find
// the class by name.
const tClassRegistration<tCountingTopography> countingClass;

TEST(TopographyClasses, areRegisteredByNameButRefuseToMakeOrDeleteInstances)
{
    for (const char* name : {"nQBSKW210::iTopography", "nQBSKW230::iReferenceCountingTopography"}) {
        SCOPED_TRACE(name);
        int32_t status = 0;
        const tClass found = tClass::forName(name, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(found.newInstance(status), nullptr);
        EXPECT_EQ(status, kStatusAbstractClass);

        // Reset, because newInstance has left its error here and an error on entry would hide the
        // result of deleteInstance.
        status = 0;
        tCountingTopography object;
        // The object is on the stack, so the class must refuse without deleting it.
        found.deleteInstance(&object, status);
        EXPECT_EQ(status, kStatusAbstractClass);

        status = -7;
        EXPECT_EQ(found.newInstance(status), nullptr);
        EXPECT_EQ(status, -7) << "an error already there stays";
    }
}

TEST(TopographyClasses, giveTheirClassWithoutTouchingTheStatus)
{
    // The class is returned even with an error in the status, and that error is neither cleared
    // nor replaced.
    int32_t status = -7;
    EXPECT_EQ(nQBSKW210::iTopography::staticGetClass(status).name(), "nQBSKW210::iTopography");
    EXPECT_EQ(iReferenceCountingTopography::staticGetClass(status).name(), "nQBSKW230::iReferenceCountingTopography");
    EXPECT_EQ(status, -7);
}

TEST(TopographyClasses, castAConcreteTopographyToEachOfItsInterfaces)
{
    int32_t status = 0;
    tOwned<tObject> made(tClass::forName("nTest::tCountingTopography", status).newInstance(status));
    ASSERT_EQ(status, 0);
    auto* topography = classCast<nQBSKW210::iTopography>(made.get());
    ASSERT_NE(topography, nullptr);
    // Casting from the object and from one of its interfaces must end at the same address.
    EXPECT_EQ(classCast<iReferenceCountingTopography>(made.get()), classCast<iReferenceCountingTopography>(topography));
    EXPECT_NE(classCast<iCloneableExternalizable>(topography), nullptr);
    EXPECT_NE(classCast<iExternalizable>(topography), nullptr);
    // A class that is not among the object's bases gives null.
    EXPECT_EQ(classCast<tGUID>(topography), nullptr);

    tOwned<nQBSKW210::iTopography> copy = cloneOf(*topography, status);
    ASSERT_EQ(status, 0);
    // The copy is held through the interface, yet its class is still the concrete one.
    EXPECT_EQ(copy->getTObjectClass().name(), "nTest::tCountingTopography");
    EXPECT_NE(copy->getTopographyInformation(status), nullptr);
}

} // namespace
} // namespace nQBSKW230
