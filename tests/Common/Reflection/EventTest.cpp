/*
 * Exercises cEventHolder, which keeps bindings from a key to a method of a target and calls them
 * when that key is fired. A firing test builds a holder, gives it bindings made by MakeEvent,
 * fires, and compares the text that the targets logged. cMeddler adds, removes and fires from
 * inside a callback, which pins down what a holder must withstand in the middle of a firing. The
 * last tests turn to lifetime, counted through g_CallBacksAlive, and to callback kinds created by
 * class name, which need a target and a method before they are of use.
 */
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kClicked = 1;
constexpr int kChanged = 2;

// A target that records its calls in one text.
class cListener
{
public:
    explicit cListener(std::string name = "L") : m_Name(std::move(name)) {}

    void OnVoid() { log += m_Name + ";"; }
    // Null is a normal argument here: a plain Fire hands object callbacks null, while FireWithArg
    // hands them its object.
    int OnObject(cObject* argument)
    {
        log += argument ? m_Name + "(obj);" : m_Name + "(null);";
        return 1;
    }
    void OnWord(unsigned value) { log += m_Name + "(" + std::to_string(value) + ");"; }
    void OnRoot(cRoot* value) { log += value ? m_Name + "(root);" : m_Name + "(no root);"; }
    void OnInput(cPrismUserInput input) { log += m_Name + "(input " + std::to_string(input.GetType()) + ");"; }

    std::string log;

private:
    std::string m_Name;
};

// Callbacks that change the holder that fires them.
class cMeddler
{
public:
    explicit cMeddler(cEventHolder& holder) : m_Holder(holder) {}

    void RemoveMyself()
    {
        ++calls;
        // Fire is still walking the bindings at this point, so the holder only marks this one. The
        // count is read straight afterwards to show that the binding is still in the list.
        m_Holder.RemoveEvent(kClicked, this);
        bindingsDuringFiring = m_Holder.GetEvents().count;
    }
    void AddAnother()
    {
        ++calls;
        // Covers both ways of adding during a firing: AddEvent appends one more binding per call,
        // while SetEvent replaces the one its key already has. After two calls kClicked has two
        // bindings to added and kChanged has one.
        m_Holder.AddEvent(MakeEvent(kClicked, &added, &cListener::OnVoid));
        m_Holder.SetEvent(MakeEvent(kChanged, &added, &cListener::OnVoid), -1);
    }
    void FireAgain()
    {
        ++calls;
        // calls is raised before this check, so the nested firing finds 2 and stops. Without the
        // limit the callback would fire itself without end.
        if (calls == 1)
            m_Holder.Fire(kClicked, -1);
    }

    int calls = 0;
    int bindingsDuringFiring = 0;
    cListener added{"A"};

private:
    // Held by reference, so the holder must still exist whenever a callback runs; the tests
    // declare the holder first.
    cEventHolder& m_Holder;
};
} // namespace

TEST(Event, FiringCallsTheBindingsWhoseFilterAcceptsTheParameter)
{
    struct cCase
    {
        int parameter;
        const char* log;
    };
    // A fired parameter of -1 passes both filters, while 9 matches neither 7 nor 3 and leaves just
    // the unfiltered binding.
    const cCase cases[] = {{7, "any;seven;"}, {3, "any;three;"}, {-1, "any;seven;three;"}, {9, "any;"}};
    for (const cCase& c : cases)
    {
        cListener any("any"), seven("seven"), three("three"), other("other");
        cEventHolder holder;
        holder.AddEvent(MakeEvent(kClicked, &any, &cListener::OnVoid));
        cEvent* sevenBinding = MakeEvent(kClicked, &seven, &cListener::OnVoid);
        sevenBinding->SetFilter(7);
        holder.AddEvent(sevenBinding);
        cEvent* threeBinding = MakeEvent(kClicked, &three, &cListener::OnVoid);
        threeBinding->SetFilter(3);
        holder.AddEvent(threeBinding);
        holder.AddEvent(MakeEvent(kChanged, &other, &cListener::OnVoid));
        holder.Fire(kClicked, c.parameter);
        // The logs are joined in a fixed order, so this checks who was called, not in which order.
        // A call to other, which is bound to kChanged, would show at the end of the text.
        EXPECT_EQ(any.log + seven.log + three.log + other.log, c.log) << c.parameter;
    }
}

TEST(Event, ACallbackThatRemovesItselfIsDeletedWhenTheFiringEnds)
{
    cEventHolder holder;
    cMeddler meddler(holder);
    cListener after;
    holder.SetEvent(MakeEvent(kClicked, &meddler, &cMeddler::RemoveMyself), -1);
    holder.AddEvent(MakeEvent(kClicked, &after, &cListener::OnVoid));
    holder.Fire(kClicked, -1);
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_EQ(meddler.bindingsDuringFiring, 2); // marked, not yet deleted
    // Removing a binding in the middle of a firing does not cut off the ones behind it.
    EXPECT_EQ(after.log, "L;");
    // The marked binding is gone once Fire has returned, so the second firing reaches the listener
    // alone.
    ASSERT_EQ(holder.GetEvents().count, 1);
    holder.Fire(kClicked, -1);
    EXPECT_EQ(meddler.calls, 1);
    EXPECT_EQ(after.log, "L;L;");
}

TEST(Event, ABindingAddedDuringAFiringAnswersOnlyTheNextOne)
{
    cEventHolder holder;
    cMeddler meddler(holder);
    holder.SetEvent(MakeEvent(kClicked, &meddler, &cMeddler::AddAnother), -1);
    holder.Fire(kClicked, -1);
    // The new kClicked binding sits out the firing that created it. Otherwise a callback that adds
    // on every call could prolong its own firing.
    EXPECT_EQ(meddler.added.log, "");
    meddler.added.log.clear();
    // AddAnother runs a second time here: the second kClicked binding waits in its turn, and the
    // kChanged one is replaced, not doubled. That is why firing kChanged below adds a single "A;".
    holder.Fire(kClicked, -1);
    EXPECT_EQ(meddler.added.log, "A;"); // the first added binding answers now
    holder.Fire(kChanged, -1);
    EXPECT_EQ(meddler.added.log, "A;A;");
}

TEST(Event, FiringCanReenter)
{
    cEventHolder holder;
    cMeddler meddler(holder);
    cListener listener;
    holder.SetEvent(MakeEvent(kClicked, &meddler, &cMeddler::FireAgain), -1);
    holder.AddEvent(MakeEvent(kClicked, &listener, &cListener::OnVoid));
    // The calls come in this order: FireAgain with calls at 1, the nested FireAgain with calls at
    // 2, the nested OnVoid, then the outer OnVoid.
    holder.Fire(kClicked, -1);
    EXPECT_EQ(meddler.calls, 2);
    // The nested firing runs to its end first; the outer one then goes on
    // to the listener.
    EXPECT_EQ(listener.log, "L;L;");
}

TEST(Event, SetEventReplacesTheBindingOfTheSameKey)
{
    cEventHolder holder;
    cListener first("first"), second("second");
    holder.SetEvent(MakeEvent(kClicked, &first, &cListener::OnVoid), -1);
    // The two targets differ, so it is the key that decides the replacement, not the target.
    holder.SetEvent(MakeEvent(kClicked, &second, &cListener::OnVoid), -1);
    ASSERT_EQ(holder.GetEvents().count, 1);
    EXPECT_FALSE(holder.GetEvents()[0]->IsJustAdded());
    holder.Fire(kClicked, -1);
    EXPECT_EQ(first.log + second.log, "second;");
}

TEST(Event, FiringWithAnArgumentReachesObjectCallbacksOnly)
{
    cEventHolder holder;
    cListener listener;
    cObject argument;
    holder.AddEvent(MakeEvent(kClicked, &listener, &cListener::OnObject));
    holder.AddEvent(MakeEvent(kClicked, &listener, &cListener::OnVoid));
    // The void callback is called as well; it simply does not receive the argument.
    holder.FireWithArg(kClicked, &argument, -1);
    EXPECT_EQ(listener.log, "L(obj);L;");
    listener.log.clear();
    holder.Fire(kClicked, -1);
    EXPECT_EQ(listener.log, "L(null);L;");
}

TEST(Event, ValueAndInputKinds)
{
    cEventHolder holder;
    cListener listener;
    cRoot root;
    // The 27 is stored with the binding and handed over when it fires. The -1 given to Fire is
    // matched against filters and does not take its place.
    holder.AddEvent(MakeEvent(kClicked, &listener, &cListener::OnWord, 27u));
    holder.AddEvent(MakeEvent(kClicked, &listener, &cListener::OnRoot, &root));
    cEvent* input = MakeEvent(kClicked, &listener, &cListener::OnInput);
    // This MakeEvent call passes no input, so the value is put on the callback by hand before the
    // firing.
    input->GetCallBack()->m_Input = cPrismUserInput(4);
    holder.AddEvent(input);
    holder.Fire(kClicked, -1);
    EXPECT_EQ(listener.log, "L(27);L(root);L(input 4);");
}

TEST(Event, RemoveByTargetAndByKey)
{
    cEventHolder holder;
    cListener a("a"), b("b");
    holder.AddEvent(MakeEvent(kClicked, &a, &cListener::OnVoid));
    holder.AddEvent(MakeEvent(kClicked, &b, &cListener::OnVoid));
    holder.AddEvent(MakeEvent(kChanged, &a, &cListener::OnVoid));
    // Key and target must both match: of the three bindings, b's on kClicked and a's on kChanged
    // stay.
    holder.RemoveEvent(kClicked, &a);
    EXPECT_EQ(holder.GetEvents().count, 2);
    holder.RemoveEvent(kClicked, &a); // nothing left to remove
    holder.Fire(kClicked, -1);
    holder.Fire(kChanged, -1);
    EXPECT_EQ(a.log + "|" + b.log, "a;|b;");
    holder.RemoveEventsOfKey(kClicked);
    ASSERT_EQ(holder.GetEvents().count, 1);
    EXPECT_EQ(holder.GetEvents()[0]->GetKey(), kChanged);
}

namespace
{
// Has to be back at 0 when a test ends, or the next count would start from a wrong base.
int g_CallBacksAlive = 0;

// Counts the callbacks alive, to see each deleted exactly once.
class cCountedCallBack : public cEvent::cCallBack
{
public:
    cCountedCallBack() { ++g_CallBacksAlive; }
    ~cCountedCallBack() override { --g_CallBacksAlive; }
};
} // namespace

TEST(Event, DestroyingAHolderDeletesLiveAndRemovedBindings)
{
    {
        // The inner scope ends the holder's life before the final check. Destroying the holder
        // deletes its events, and each event deletes its callback.
        cEventHolder holder;
        cMeddler meddler(holder);
        holder.AddEvent(new cEvent(kClicked, new cCountedCallBack));
        holder.AddEvent(new cEvent(kChanged, new cCountedCallBack));
        EXPECT_EQ(g_CallBacksAlive, 2);
        // Leaves the count at 2, since MakeEvent builds a callback of another kind. Key 11 is not
        // fired in this test.
        holder.SetEvent(MakeEvent(kClicked + 10, &meddler, &cMeddler::RemoveMyself), -1);
        // No firing is in progress, so the callback is deleted at once instead of being marked:
        // the count drops from 2 to 1.
        holder.RemoveEventsOfKey(kChanged);
        EXPECT_EQ(g_CallBacksAlive, 1);
    }
    EXPECT_EQ(g_CallBacksAlive, 0);
}

TEST(Event, CallBackKindsAreReflectedAndTagged)
{
    const char* names[] = {"cEvent::cCallBack",      "cEvent::cCallBackVoid", "cEvent::cCallBackObject",
                           "cEvent::cCallBackDWord", "cEvent::cCallBackRoot", "cEvent::cCallBackUserInput"};
    for (const char* name : names)
    {
        cClass* metaclass = cClass::FindClass(name);
        EXPECT_EQ(std::string(metaclass->GetName()), name);
        EXPECT_TRUE(metaclass->GetPropertyNames().count == 0) << name;
        // The caller owns the created object, hence the delete at the end of the loop.
        cObject* callback = metaclass->CreateObject();
        EXPECT_TRUE(callback->IsA<cEvent::cCallBack>()) << name;
        EXPECT_EQ(static_cast<cEvent::cCallBack*>(callback)->GetTarget(), nullptr);
        delete callback;
    }
    EXPECT_EQ(cEvent::cCallBackVoid::GetStaticClass()->GetBaseClass(), cEvent::cCallBack::GetStaticClass());
    EXPECT_EQ(cEvent::cCallBack::GetStaticClass()->GetBaseClass(), cObject::GetStaticClass());

    cEvent::cCallBackVoid voidKind;
    cEvent::cCallBackDWord wordKind;
    cEvent::cCallBack base;
    // A null tag asks for no particular kind, so a derived kind and the base both accept it. With
    // a real tag a kind accepts its own and refuses that of a sibling.
    EXPECT_TRUE(voidKind.IsKindOf(nullptr));
    EXPECT_TRUE(voidKind.IsKindOf(cEvent::cCallBackVoid::GetTag()));
    EXPECT_FALSE(voidKind.IsKindOf(cEvent::cCallBackDWord::GetTag()));
    EXPECT_TRUE(wordKind.IsKindOf(cEvent::cCallBackDWord::GetTag()));
    EXPECT_TRUE(base.IsKindOf(nullptr));
    EXPECT_FALSE(base.IsKindOf(cEvent::cCallBackVoid::GetTag()));
    EXPECT_EQ(cEvent::cCallBackUserInput::GetTagList().GetTags().count, 2);
}

TEST(Event, AKindCreatedByNameWorksOnceTargetAndMethodAreSet)
{
    cListener listener;
    cObject* made = cClass::FindClass("cEvent::cCallBackRoot")->CreateObject();
    auto* callback = static_cast<cEvent::cCallBackRoot*>(made);
    callback->SetTarget(&listener);
    // The target arrives as an untyped pointer, so the cast must name the same type that was given
    // to SetTarget; the compiler cannot check this.
    callback->SetMethod([](void* target, cRoot* value) { static_cast<cListener*>(target)->OnRoot(value); });
    cEventHolder holder;
    // The event takes over the callback, so nothing here deletes made.
    holder.SetEvent(new cEvent(kClicked, callback), -1);
    holder.Fire(kClicked, -1);
    // No root was ever set on the callback, so the method receives null.
    EXPECT_EQ(listener.log, "L(no root);");
}
