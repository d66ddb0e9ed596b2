#pragma once
// Worker threads and windows talk only through queued custom events. Thread
// progress uses vxThreadEvent (it does not climb to parent windows); every
// other custom event is a wxCommandEvent, and one that carries more than the
// command fields is a vxPayloadEvent. Events that only windows exchange are
// declared beside those windows.
#include <wx/event.h>
#include <wx/string.h>

#include <memory>
#include <utility>

#include "net/fetchtrouble.h"

class vxThreadEvent : public wxEvent {
 public:
  vxThreadEvent(wxEventType eventType = wxEVT_NULL, int winid = 0, bool option = false);
  vxThreadEvent(const vxThreadEvent& other);
  wxEvent* Clone() const override;

  void SetInt1(int value) { int1 = value; }
  void SetInts(int value1, int value2) {
    int1 = value1;
    int2 = value2;
  }
  void SetString1(const wxString& text) { string1 = text; }
  void SetString2(const wxString& text) { string2 = text; }
  void SetStrings(const wxString& text1, const wxString& text2) {
    string1 = text1;
    string2 = text2;
  }
  void SetResAction(vxDown::ResultAction action) { resaction = action; }
  // Keeps the outcome and puts its user-visible text into string1; the
  // fetch's trouble tells the panel why.
  void SetError(vxDown::FetchResult result, const vxDown::FetchTrouble& why = vxDown::FetchTrouble());

  bool GetOption() const { return option; }
  int GetInt1() const { return int1; }
  int GetInt2() const { return int2; }
  const wxString& GetString1() const { return string1; }
  const wxString& GetString2() const { return string2; }
  vxDown::FetchResult GetFetchResult() const { return fetchresult; }
  vxDown::ResultAction GetResultAction() const { return resaction; }
  const vxDown::FetchTrouble& GetTrouble() const { return trouble_; }

 private:
  bool option;
  wxString string1;
  wxString string2;
  int int1 = -1;  // -1: unknown
  int int2 = -1;
  vxDown::FetchResult fetchresult = vxDown::vxfr_SUCCESS;
  vxDown::ResultAction resaction = vxDown::vxra_DONE;  // only meaningful on done events
  vxDown::FetchTrouble trouble_;
};

// A command event with one typed payload: a value, or an owning pointer
// for an object that changes hands. Clones share the payload, so the copy
// that reaches the handler holds what the poster put in; a handler may move
// it out. A payload nobody takes is freed with the last clone.
template <typename T>
class vxPayloadEvent : public wxCommandEvent {
 public:
  vxPayloadEvent(wxEventType type, int winid, T value)
      : wxCommandEvent(type, winid), payload(std::make_shared<T>(std::move(value))) {}
  wxEvent* Clone() const override { return new vxPayloadEvent(*this); }
  T& Payload() const { return *payload; }

 private:
  std::shared_ptr<T> payload;
};

// The payload of an event posted as a vxPayloadEvent<T>; null for any other
// event, so a handler can refuse a plain command event.
template <typename T>
T* vxPayloadOf(const wxEvent& event) {
  auto* typed = dynamic_cast<const vxPayloadEvent<T>*>(&event);
  return typed ? &typed->Payload() : nullptr;
}

// The thread a fetch's notice (a retry, a pause request) came from: the
// option flag of its thread's own events, carried in the extra long (the
// int is the notice's own).
void vxSetNoticeOption(wxCommandEvent& event, bool option);
bool vxNoticeOption(const wxCommandEvent& event);

// Queues a wxCommandEvent of `type` with the window id `targetId` and
// `intValue` on the target; nothing when there is no target. Safe from any
// thread.
void vxQueueCommand(wxEvtHandler* target, int targetId, wxEventType type, int intValue = 0);

// The custom event types, registered at start in this order.
wxDECLARE_EVENT(vx_DOWNL_START_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_END_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_PSTART_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_PPROC_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_PEND_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_PHALT_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_PCOUNT_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_RESET_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_LABELS_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_CATSTART_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_CATEND_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_CATCOUNT_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_CATLABELS_EVENT, vxThreadEvent);
wxDECLARE_EVENT(vx_DOWNL_PAUSE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_DOWNL_RESUME_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_DOWNL_RETRY_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_DOWNL_RPAUSE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_DOWNL_DATATOTAL_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_UPDATE_INSERT_SIG, wxCommandEvent);
wxDECLARE_EVENT(vx_UPDATE_UPDATE_FIC, wxCommandEvent);
wxDECLARE_EVENT(vx_UPDATE_NEXTCAT_SIG, wxCommandEvent);
wxDECLARE_EVENT(vx_RESORG_PAGEDONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_RESLISTBOX_NEWCAT_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_RESLISTBOX_BULKECAT_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_MSG_SRCHDONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_MSG_SRCHNDONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_FFNCDS_DONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_FFNCDS_ABORT_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_FFNCDS_SIGNAL_DONE, wxCommandEvent);
wxDECLARE_EVENT(vx_FFN_CATPICKER_PICKED, wxCommandEvent);
wxDECLARE_EVENT(vx_PARSER_ITEMSDONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_UPDATE_OLDUPLOADED_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_OLDLOAD_BULKECATS_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_UPDATE_ALLDONE_EVENT, wxCommandEvent);
wxDECLARE_EVENT(vx_UPDATE_AUXTHREAD_DONE, wxCommandEvent);
wxDECLARE_EVENT(vx_FICDOWN_FICINFO, wxCommandEvent);
wxDECLARE_EVENT(vx_FICDOWNUP_NOFILES, wxCommandEvent);
wxDECLARE_EVENT(vx_FICDOWNUP_FICNUM, wxCommandEvent);
wxDECLARE_EVENT(vx_FICDOWNUP_UPDATE, wxCommandEvent);
wxDECLARE_EVENT(vx_GENCAT_SIGNAL_DONE, wxCommandEvent);
