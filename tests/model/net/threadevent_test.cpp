/*
 * Checks the event a download worker sends to the window: the defaults of a new event, that Clone
 * keeps every field, the text SetError puts into String1 for each fetch outcome, which events
 * propagate, and that events queued from another thread reach an EventRecorder in order. The
 * queued events are only handled when Pump runs on the test thread after the worker has joined.
 * The last test pins the order of the registered event type ids and where the ids missing from the
 * list fall.
 */
#include <gtest/gtest.h>

#include <thread>

#include "net/threadevent.h"
#include "support/eventrecorder.h"

TEST(ThreadEvent, StartsWithUnknownNumbersAndEmptyTexts) {
  // The third argument sets the option; both ints start at -1 and the fetch result at success, so
  // an unset value can be told from a real 0.
  vxThreadEvent event(vx_DOWNL_PSTART_EVENT, 6020, true);
  EXPECT_EQ(event.GetEventType(), vx_DOWNL_PSTART_EVENT);
  EXPECT_EQ(event.GetId(), 6020);
  EXPECT_TRUE(event.GetOption());
  EXPECT_EQ(event.GetInt1(), -1);
  EXPECT_EQ(event.GetInt2(), -1);
  EXPECT_TRUE(event.GetString1().empty());
  EXPECT_TRUE(event.GetString2().empty());
  EXPECT_EQ(event.GetFetchResult(), vxDown::vxfr_SUCCESS);
}

TEST(ThreadEvent, CloneCarriesEveryField) {
  vxThreadEvent event(vx_DOWNL_PEND_EVENT, 17, true);
  // SetInts sets Int1 and Int2 in one call.
  event.SetInts(3, 12);
  event.SetResAction(vxDown::vxra_FAILED);
  // SetError also fills String1 with the outcome's text, which is why the clone's String1 holds
  // the redirect message though SetString1 is never called.
  event.SetError(vxDown::vxfr_REDIRECT);
  event.SetString2("http://127.0.0.1/next");
  // Clone returns a wxEvent the caller owns; the dynamic_cast shows the copy is still a
  // vxThreadEvent and not a plain wxEvent.
  std::unique_ptr<wxEvent> copy(event.Clone());
  auto* clone = dynamic_cast<vxThreadEvent*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetEventType(), vx_DOWNL_PEND_EVENT);
  EXPECT_EQ(clone->GetId(), 17);
  EXPECT_TRUE(clone->GetOption());
  EXPECT_EQ(clone->GetInt1(), 3);
  EXPECT_EQ(clone->GetInt2(), 12);
  EXPECT_EQ(clone->GetResultAction(), vxDown::vxra_FAILED);
  EXPECT_EQ(clone->GetFetchResult(), vxDown::vxfr_REDIRECT);
  EXPECT_EQ(clone->GetString1(), "The page request was redirected!");
  EXPECT_EQ(clone->GetString2(), "http://127.0.0.1/next");
}

TEST(ThreadEvent, ErrorTextsOfEveryOutcome) {
  // One row per fetch outcome; each text must match byte for byte.
  const std::vector<std::pair<vxDown::FetchResult, const char*>> table = {
      {vxDown::vxfr_SUCCESS, "Page fetched succesfully!"},
      {vxDown::vxfr_TIMEOUT, "The page request timed out!"},
      {vxDown::vxfr_REDIRECT, "The page request was redirected!"},
      {vxDown::vxfr_MISSING, "The page is missing!"},
      {vxDown::vxfr_FAILED, "Attempting to get the page just failed!"},
      {vxDown::vxfr_OTHER, "Some other fetching error happened!"},
      {vxDown::vxfr_USERSTOP, "User asked for download to stop!"},
      {vxDown::vxfr_PARSE, "Parsing Error (page was not as expected)!"},
      {vxDown::vxfr_SSL, "SSL related error!"},
  };
  for (const auto& row : table) {
    // A fresh event per row, so the text of an earlier SetError cannot carry over.
    vxThreadEvent event(vx_DOWNL_PEND_EVENT, 1);
    event.SetError(row.first);
    // Streaming the outcome names the failing row.
    EXPECT_EQ(event.GetString1(), row.second) << row.first;
  }
}

TEST(ThreadEvent, ProgressEventsStayWithTheirTargetCommandEventsClimb) {
  vxThreadEvent progress(vx_DOWNL_PCOUNT_EVENT, 6020);
  // A progress count is handled only where it is sent, while a plain wxCommandEvent of a download
  // type propagates up to parent windows.
  EXPECT_FALSE(progress.ShouldPropagate());
  wxCommandEvent retry(vx_DOWNL_RETRY_EVENT, 6020);
  EXPECT_TRUE(retry.ShouldPropagate());
}

TEST(ThreadEvent, QueuedFromAnotherThreadArriveInOrder) {
  // Only the recorded types are kept by the recorder.
  vxtest::EventRecorder target;
  target.Record(vx_DOWNL_START_EVENT);
  target.Record(vx_DOWNL_PCOUNT_EVENT);
  target.Record(vx_DOWNL_RETRY_EVENT);
  std::thread worker([&] {
    vxThreadEvent start(vx_DOWNL_START_EVENT, wxID_ANY);
    // wxQueueEvent takes ownership of the event it is given, so a clone is queued while the local
    // event dies with the lambda.
    wxQueueEvent(&target, start.Clone());
    vxThreadEvent count(vx_DOWNL_PCOUNT_EVENT, wxID_ANY);
    count.SetInt1(10);
    wxQueueEvent(&target, count.Clone());
    // Queues a plain command event carrying 2; the next call, with no target, must queue nothing,
    // so one retry is recorded.
    vxQueueCommand(&target, wxID_ANY, vx_DOWNL_RETRY_EVENT, 2);
    vxQueueCommand(nullptr, wxID_ANY, vx_DOWNL_RETRY_EVENT, 3);  // no target: nothing
  });
  // Joining first puts all three events in the queue before Pump dispatches them on this thread.
  worker.join();
  target.Pump();
  std::vector<wxEventType> expected = {vx_DOWNL_START_EVENT, vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_RETRY_EVENT};
  EXPECT_EQ(target.Types(), expected);
  auto* count = dynamic_cast<vxThreadEvent*>(target.Events()[1].get());
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetInt1(), 10);
  // Int2 was never set, so its -1 survives the clone and the queue.
  EXPECT_EQ(count->GetInt2(), -1);
  EXPECT_EQ(target.Ints(vx_DOWNL_RETRY_EVENT), std::vector<int>{2});
  EXPECT_EQ(target.Events()[2]->GetId(), wxID_ANY);  // a plain handler has no window id
}

TEST(ThreadEvent, TypesAreRegisteredInTheirFixedOrder) {
  const std::vector<wxEventType> inOrder = {
      vx_DOWNL_START_EVENT, vx_DOWNL_END_EVENT, vx_DOWNL_PSTART_EVENT, vx_DOWNL_PPROC_EVENT,
      vx_DOWNL_PEND_EVENT, vx_DOWNL_PHALT_EVENT, vx_DOWNL_PCOUNT_EVENT, vx_DOWNL_RESET_EVENT,
      vx_DOWNL_LABELS_EVENT, vx_DOWNL_CATSTART_EVENT, vx_DOWNL_CATEND_EVENT, vx_DOWNL_CATCOUNT_EVENT,
      vx_DOWNL_CATLABELS_EVENT, vx_DOWNL_PAUSE_EVENT, vx_DOWNL_RESUME_EVENT, vx_DOWNL_RETRY_EVENT,
      vx_DOWNL_RPAUSE_EVENT, vx_DOWNL_DATATOTAL_EVENT, vx_UPDATE_INSERT_SIG, vx_UPDATE_UPDATE_FIC,
      vx_UPDATE_NEXTCAT_SIG, vx_RESORG_PAGEDONE_EVENT, vx_RESLISTBOX_NEWCAT_EVENT,
      vx_RESLISTBOX_BULKECAT_EVENT, vx_MSG_SRCHDONE_EVENT, vx_MSG_SRCHNDONE_EVENT, vx_FFNCDS_DONE_EVENT,
      vx_FFNCDS_ABORT_EVENT, vx_FFNCDS_SIGNAL_DONE, vx_FFN_CATPICKER_PICKED, vx_PARSER_ITEMSDONE_EVENT,
      vx_UPDATE_OLDUPLOADED_EVENT, vx_OLDLOAD_BULKECATS_EVENT, vx_UPDATE_ALLDONE_EVENT,
      vx_UPDATE_AUXTHREAD_DONE, vx_FICDOWN_FICINFO, vx_FICDOWNUP_NOFILES, vx_FICDOWNUP_FICNUM,
      vx_FICDOWNUP_UPDATE, vx_GENCAT_SIGNAL_DONE};
  // Seven unused types sit between these, so the gaps say where they are.
  // The events only windows exchange are registered with those windows.
  std::vector<int> gaps;
  // Ids must rise strictly; a step above 1 between entries i-1 and i marks ids not in this list
  // lying there.
  for (size_t i = 1; i < inOrder.size(); ++i) {
    ASSERT_GT(inOrder[i], inOrder[i - 1]) << i;
    if (inOrder[i] - inOrder[i - 1] > 1) gaps.push_back(static_cast<int>(i));
  }
  // Index 5, for example, says ids lie between PEND and PHALT.
  EXPECT_EQ(gaps, (std::vector<int>{5, 13, 17, 26, 35, 39}));
  // The 40 listed types span 47 steps, so 8 ids inside the range are not in this list.
  EXPECT_EQ(inOrder.back() - inOrder.front(), 47);
}
