/*
 * Checks game events from end to end: how a payload is encoded and read, who receives an event and
 * in which order, and what happens when handlers come or go during a dispatch. A test makes
 * scripted handlers, registers them for a type, sends through KpUtil and then looks at what the
 * handlers recorded. A send on the main thread runs its handlers before it returns, so results can
 * be checked at once. A send from another thread is only queued, and StepFrames must run before
 * its effects show. Registry, queue and load counters are reached through static members of
 * GameEventSubject, not through an instance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/GameEventSubject.h"
#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "support/EngineFixture.h"

namespace {

// A handler whose reaction to an event is set by the test.
class ScriptedHandler : public GameEventHandler {
public:
    // May stay empty; the handler then only counts the event.
    std::function<void(ScriptedHandler&, GameEvent&)> onEvent;
    int received = 0;
    void HandleGameEvent(GameEvent& ge) override {
        ++received;
        if (onEvent) onEvent(*this, ge);
    }
};

enum class Side { Left = 0, Center = 1, Right = 2 };

struct StateRecord {
    int before = 0;
    int current = 0;
};

class GameEventSubjectTest : public EngineFixture {
protected:
    // The component belongs to its GameObject, so the returned pointer must not be deleted.
    // Destroying the object ends the handler too.
    ScriptedHandler* Make(const char* name = "handler") {
        return GameObject::Create(name)->AddComponent<ScriptedHandler>();
    }
};

TEST_F(GameEventSubjectTest, PayloadEncodingIsLittleEndianWithVarintStrings) {
    GameEvent ge(GameEventType::Touched, true);
    ge.Write(int32_t{0x01020304});
    ge.Write(int64_t{-2});
    ge.Write(1.5f);
    ge.Write(true);
    ge.Write(std::string(200, 'x'));  // length 200 needs two varint bytes: 0xC8 0x01
    ge.Write(Side::Right);
    const auto* s = ge.stream();
    // The size is read through this pointer next, so a missing stream has to end the test here.
    ASSERT_NE(s, nullptr);
    const std::vector<uint8_t> bytes(s->data(), s->data() + s->size());
    // Nothing but the values is stored, 223 bytes in all: the int at 0 to 3, the long at 4 to 11,
    // the float at 12 to 15, the bool at 16, the length at 17 and 18, the text from 19 and the
    // enumeration in the last four.
    ASSERT_EQ(bytes.size(), 4u + 8u + 4u + 1u + 2u + 200u + 4u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{4, 3, 2, 1}));
    // -2 in two's complement is FE followed by seven FF bytes, so the lowest byte comes first and
    // the sign fills the rest up to byte 11.
    EXPECT_EQ(bytes[4], 0xFE);
    EXPECT_EQ(bytes[11], 0xFF);
    // 1.5f has the bit pattern 0x3FC00000, stored lowest byte first.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 16)),
              (std::vector<uint8_t>{0x00, 0x00, 0xC0, 0x3F}));
    EXPECT_EQ(bytes[16], 1);
    // 200 is 1 * 128 + 72. The low seven bits, 0x48, go first with the continuation bit 0x80 set,
    // giving 0xC8; the remaining 1 follows.
    EXPECT_EQ(bytes[17], 0xC8);
    EXPECT_EQ(bytes[18], 0x01);
    EXPECT_EQ((std::vector<uint8_t>(bytes.end() - 4, bytes.end())), (std::vector<uint8_t>{2, 0, 0, 0}));

    // Reading starts at the beginning only after Reset. The stream holds no type marks, so the
    // reads must repeat the types and the order of the writes.
    ge.Reset();
    EXPECT_EQ(ge.ReadInt(), 0x01020304);
    EXPECT_EQ(ge.ReadLong(), -2);
    EXPECT_FLOAT_EQ(ge.ReadFloat(), 1.5f);
    EXPECT_TRUE(ge.ReadBool());
    EXPECT_EQ(ge.ReadString(), std::string(200, 'x'));
    EXPECT_EQ(ge.ReadEnum<Side>(), Side::Right);
}

TEST_F(GameEventSubjectTest, CentreTouchIntegerZeroReadsAsFloatZeroAndNoPayloadReadsDefaults) {
    GameEvent touch(GameEventType::Touched, true);
    touch.Write(Side::Center);
    // This works for zero alone: four zero bytes mean 0 both as an integer and as a float. An
    // integer 1 read as a float would be a tiny denormal, not 1.0.
    touch.Write(int32_t{0});
    touch.Reset();
    EXPECT_EQ(touch.ReadEnum<Side>(), Side::Center);
    EXPECT_EQ(touch.ReadFloat(), 0.0f);

    GameEvent empty(GameEventType::EndofZoomout, false);
    EXPECT_EQ(empty.ReadInt(), 0);
    EXPECT_EQ(empty.ReadFloat(), 0.0f);
    EXPECT_FALSE(empty.ReadBool());
    EXPECT_EQ(empty.ReadString(), "");
    // A record has no neutral default, so its absence shows as an empty optional.
    EXPECT_FALSE(empty.ReadClass<StateRecord>().has_value());
}

TEST_F(GameEventSubjectTest, EveryHandlerReadsThePayloadFromItsStart) {
    std::vector<std::pair<int, std::string>> reads;
    for (int i = 0; i < 3; ++i) {
        auto* h = Make();
        h->RegisterGameEvent(GameEventType::PlaySound);
        h->onEvent = [&reads](ScriptedHandler&, GameEvent& ge) {
            // Each handler reads both values to the end. Without a rewind between handlers, the
            // second one would start behind the string and not see 7.
            const int n = ge.ReadInt();
            reads.emplace_back(n, ge.ReadString());
        };
    }
    EXPECT_TRUE(KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, 7, std::string("SFX_1")));
    ASSERT_EQ(reads.size(), 3u);
    for (const auto& r : reads) EXPECT_EQ(r, (std::pair<int, std::string>{7, "SFX_1"}));
}

TEST_F(GameEventSubjectTest, RecordPayloadGivesEachHandlerAnIndependentCopy) {
    std::vector<int> seen;
    for (int i = 0; i < 2; ++i) {
        auto* h = Make();
        h->RegisterGameEvent(GameEventType::ChangeState);
        h->onEvent = [&seen](ScriptedHandler&, GameEvent& ge) {
            auto record = ge.ReadClass<StateRecord>();
            // Inside the lambda a failed assertion leaves only the handler, not the test; the
            // check of seen below still catches it.
            ASSERT_TRUE(record.has_value());
            seen.push_back(record->current);
            record->current = 99;  // must not reach the next handler
            // The record does not take up a place among the written values: 5 was passed after it
            // and is still the first integer read.
            EXPECT_EQ(ge.ReadInt(), 5);
        };
    }
    StateRecord sent{1, 3};
    EXPECT_TRUE(KpUtil::SendGameEvent_Class(GameEventType::ChangeState, sent, 5));
    // Two threes show that the 99 set by the first handler stayed in its own copy.
    EXPECT_EQ(seen, (std::vector<int>{3, 3}));
    EXPECT_EQ(sent.current, 3);
}

TEST_F(GameEventSubjectTest, UnregisteringMidDispatchStillDeliversTheSnapshot) {
    auto* first = Make("first");
    auto* second = Make("second");
    first->RegisterGameEvent(GameEventType::OnGroundedCharacter);
    second->RegisterGameEvent(GameEventType::OnGroundedCharacter);
    first->onEvent = [](ScriptedHandler& self, GameEvent&) { self.UnregisterGameEvent(nullptr); };
    // When this runs, first has already removed itself, so a repeated removal has to be harmless
    // as well.
    second->onEvent = [first](ScriptedHandler&, GameEvent&) { first->UnregisterGameEvent(nullptr); };

    KpUtil::SendGameEvent_NEW(GameEventType::OnGroundedCharacter, 1);
    EXPECT_EQ(first->received, 1);
    EXPECT_EQ(second->received, 1);
    // The first event reached both handlers. By the second one first is off the list, so its count
    // stays at 1 while second goes to 2.
    KpUtil::SendGameEvent_NEW(GameEventType::OnGroundedCharacter, 2);
    EXPECT_EQ(first->received, 1);
    EXPECT_EQ(second->received, 2);
}

TEST_F(GameEventSubjectTest, HandlerRegisteredMidDispatchWaitsForTheNextEvent) {
    auto* late = Make("late");
    auto* early = Make("early");
    early->RegisterGameEvent(GameEventType::Touched);
    early->onEvent = [late](ScriptedHandler&, GameEvent&) {
        // early runs for both events. Without the test for an empty list it would register late a
        // second time on the second event.
        if (late->handling_event_type_list.empty()) late->RegisterGameEvent(GameEventType::Touched);
    };
    KpUtil::SendGameEvent_NEW(GameEventType::Touched, Side::Left, -240.0f);
    EXPECT_EQ(late->received, 0);
    KpUtil::SendGameEvent_NEW(GameEventType::Touched, Side::Left, -240.0f);
    EXPECT_EQ(late->received, 1);
}

TEST_F(GameEventSubjectTest, SameHandlerTwiceIsCalledOnceButListsTheTypeTwice) {
    auto* h = Make();
    h->RegisterGameEvent(GameEventType::PlaySound);
    h->RegisterGameEvent(GameEventType::PlaySound);
    // The handler's own list grows with each registration, but the dispatch goes by handler, so
    // one event still gives one call.
    EXPECT_EQ(h->handling_event_type_list.size(), 2u);
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_2"));
    EXPECT_EQ(h->received, 1);
}

TEST_F(GameEventSubjectTest, NestedSendOfTheSameTypeIsDeliveredFirst) {
    std::vector<std::string> order;
    auto* a = Make("a");
    auto* b = Make("b");
    a->RegisterGameEvent(GameEventType::PlaySound);
    b->RegisterGameEvent(GameEventType::PlaySound);
    a->onEvent = [&order](ScriptedHandler&, GameEvent& ge) {
        const std::string id = ge.ReadString();
        order.push_back("a:" + id);
        if (id == "outer") {
            // The nested send runs through a and b completely before it returns, so b sees inner
            // before outer.
            KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("inner"));
            // The nested event has its own payload and read position. The outer one still stands
            // behind "outer", and the next string is "tail".
            order.push_back("a:after-inner:" + ge.ReadString());  // the outer payload is still readable
        }
    };
    b->onEvent = [&order](ScriptedHandler&, GameEvent& ge) { order.push_back("b:" + ge.ReadString()); };
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("outer"), std::string("tail"));
    EXPECT_EQ(order, (std::vector<std::string>{"a:outer", "a:inner", "b:inner", "a:after-inner:tail", "b:outer"}));
}

TEST_F(GameEventSubjectTest, UnhandledEventReturnsFalseAndCallbacksRunOnce) {
    // With no handler registered the send reports false, and a null callback is accepted.
    EXPECT_FALSE(KpUtil::SendGameEvent(GameEventType::EndofZoomout, nullptr));
    auto* h = Make();
    h->RegisterGameEvent(GameEventType::EndofZoomout);
    int calls = 0;
    h->onEvent = [](ScriptedHandler&, GameEvent& ge) { ge.OnCallBack(); };
    auto* h2 = Make();
    h2->RegisterGameEvent(GameEventType::EndofZoomout);
    // Both handlers call back on the same event, but the callback is used up by the first call, so
    // calls ends at 1 and not 2.
    h2->onEvent = [](ScriptedHandler&, GameEvent& ge) { ge.OnCallBack(); };
    EXPECT_TRUE(KpUtil::SendGameEvent(GameEventType::EndofZoomout, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(GameEventSubjectTest, DestroyedHandlerLeavesTheRegistry) {
    auto* h = Make();
    h->RegisterGameEvent(GameEventType::PlaySound);
    EXPECT_EQ(GameEventSubject::HandlerCount(GameEventType::PlaySound), 1u);
    GameObject::Destroy(&h->gameObject());
    // The registry is checked after a frame has run, which gives the destruction time to take
    // effect.
    StepFrames(1);
    EXPECT_EQ(GameEventSubject::HandlerCount(GameEventType::PlaySound), 0u);
    EXPECT_FALSE(KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_1")));
}

TEST_F(GameEventSubjectTest, HandlerDestroyedDuringDispatchIsSkipped) {
    // Held directly and not through a GameObject, so reset destroys the handler at once, in the
    // middle of the dispatch.
    auto owned = std::make_unique<ScriptedHandler>();
    auto* killer = Make("killer");
    // killer must register first: it then runs while the other handler is still due, and the
    // dispatch has to notice that this one is gone instead of calling a dead object.
    killer->RegisterGameEvent(GameEventType::PlaySound);
    owned->RegisterGameEvent(GameEventType::PlaySound);
    killer->onEvent = [&owned](ScriptedHandler&, GameEvent&) { owned.reset(); };
    EXPECT_TRUE(KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("x")));
    EXPECT_EQ(GameEventSubject::HandlerCount(GameEventType::PlaySound), 1u);
}

TEST_F(GameEventSubjectTest, OffThreadSendIsQueuedAndArrivesInTheNextPumpBeforeActions) {
    std::vector<std::string> order;
    auto* h = Make();
    h->RegisterGameEvent(GameEventType::ShowAlertMessage);
    h->onEvent = [&order](ScriptedHandler&, GameEvent& ge) { order.push_back("event:" + ge.ReadString()); };
    // Starts as true so that the false checked below can only come from the send.
    bool result = true;
    std::thread worker([&] {
        // The action is posted before the event, yet is expected after it: the pump delivers
        // queued events first, whatever the order of posting.
        GameManager::CallAtMainThread([&order] { order.push_back("action"); });
        result = KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, std::string("hi"));
    });
    // Joining makes the worker's write to result visible here and ensures that both posts are in
    // place before the frame.
    worker.join();
    // False means not handled yet, not lost: the event is waiting in the queue.
    EXPECT_FALSE(result);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(GameEventSubject::QueuedCount(), 1u);
    StepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"event:hi", "action"}));
}

TEST_F(GameEventSubjectTest, ActionPostedDuringThePumpRunsInTheSamePump) {
    std::vector<int> order;
    GameManager::CallAtMainThread([&order] {
        order.push_back(1);
        // Posting from inside a running action must neither block nor wait a frame; one StepFrames
        // has to give both numbers.
        GameManager::CallAtMainThread([&order] { order.push_back(2); });
    });
    StepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(GameEventSubjectTest, TeardownIgnoresRegistrationsAndSends) {
    auto* h = Make();
    h->RegisterGameEvent(GameEventType::PlaySound);
    GameEventSubject::Teardown();
    // Registering after Teardown is silently ignored, so the send finds nobody and the handler's
    // count stays at 0.
    h->RegisterGameEvent(GameEventType::PlaySound);
    EXPECT_FALSE(KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("x")));
    EXPECT_EQ(h->received, 0);
}

TEST_F(GameEventSubjectTest, LoadModeCountsHandlersAndCompletions) {
    for (int i = 0; i < 3; ++i) {
        auto* h = Make();
        h->RegisterGameEvent(GameEventType::SET_UI);
        h->onEvent = [i](ScriptedHandler&, GameEvent& ge) {
            // Handler 1 deliberately never reports back. Three handlers are therefore counted as
            // the maximum but only two as completed, and the send still returns true.
            if (i != 1 && ge.Callback_GameEventSubject) ge.Callback_GameEventSubject();
        };
    }
    EXPECT_TRUE(KpUtil::SendGameEvent_Load(GameEventType::SET_UI));
    EXPECT_EQ(GameEventSubject::nMaxLoad, 3);
    EXPECT_EQ(GameEventSubject::nCountLoad, 2);
}

}  // namespace
