/*
 * Defines the worker-thread event class, small helpers for plain command events, and the program's
 * custom event types. vxThreadEvent carries a thread's option flag, two strings, two ints, a fetch
 * result, a result action and the fetch trouble. Its copy constructor copies every field, so the
 * clone that wxQueueEvent delivers matches what the thread built. Command events carry the
 * thread's flag in the extra long, which leaves the int free for the notice's own value. Each type
 * ID comes from the order of the definitions below.
 */
#include "net/threadevent.h"

vxThreadEvent::vxThreadEvent(wxEventType eventType, int winid, bool flag)
    : wxEvent(winid, eventType), option(flag) {}

// Clone builds its copy here. A field left out of this list would arrive at its default in the
// handler (-1 for the ints, success for the result), not with the value the thread set.
vxThreadEvent::vxThreadEvent(const vxThreadEvent& other)
    : wxEvent(other),
      option(other.option),
      string1(other.string1),
      string2(other.string2),
      int1(other.int1),
      int2(other.int2),
      fetchresult(other.fetchresult),
      resaction(other.resaction),
      trouble_(other.trouble_) {}

wxEvent* vxThreadEvent::Clone() const { return new vxThreadEvent(*this); }

// Overwrites string1 with the result's text and leaves string2 untouched. A caller sets a detail
// through SetString2 after this call, as DoneEvent does. A string1 set before this call is lost.
void vxThreadEvent::SetError(vxDown::FetchResult result, const vxDown::FetchTrouble& why) {
  fetchresult = result;
  trouble_ = why;
  string1 = vxDown::FetchResult2String(result);
}

// Stored as 1 or 0, so vxNoticeOption reads any nonzero extra long as true.
void vxSetNoticeOption(wxCommandEvent& event, bool option) { event.SetExtraLong(option ? 1 : 0); }

bool vxNoticeOption(const wxCommandEvent& event) { return event.GetExtraLong() != 0; }

void vxQueueCommand(wxEvtHandler* target, int targetId, wxEventType type, int intValue) {
  // A null target drops the event, so a caller whose window is gone needs no check of its own.
  if (!target) return;
  wxCommandEvent event(type, targetId);
  event.SetInt(intValue);
  // wxQueueEvent takes ownership of the heap clone and may be called from a worker thread. The
  // stack event above is never posted itself.
  wxQueueEvent(target, event.Clone());
}

// Definition order is registration order: keep it. The types marked as
// unused are still registered so that the sequence stays as it has always been.
// Events that only windows exchange are registered with their windows.
wxDEFINE_EVENT(vx_DOWNL_START_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_END_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_PSTART_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_PPROC_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_PEND_EVENT, vxThreadEvent);
static const wxEventType vx_DOWNL_PFAIL_EVENT = wxNewEventType();  // unused
wxDEFINE_EVENT(vx_DOWNL_PHALT_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_PCOUNT_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_RESET_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_LABELS_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_CATSTART_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_CATEND_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_CATCOUNT_EVENT, vxThreadEvent);
wxDEFINE_EVENT(vx_DOWNL_CATLABELS_EVENT, vxThreadEvent);
static const wxEventType vx_BTNPAN_ALERT_EVENT = wxNewEventType();  // unused
// From here on, every type is a plain wxCommandEvent. A thread's pause, resume and retry notices
// among them carry the thread's flag through vxSetNoticeOption.
wxDEFINE_EVENT(vx_DOWNL_PAUSE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_DOWNL_RESUME_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_DOWNL_RETRY_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_DOWNL_RPAUSE_EVENT, wxCommandEvent);
static const wxEventType vx_DOWNL_PCHECK_EVENT = wxNewEventType();  // unused
wxDEFINE_EVENT(vx_DOWNL_DATATOTAL_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_UPDATE_INSERT_SIG, wxCommandEvent);
wxDEFINE_EVENT(vx_UPDATE_UPDATE_FIC, wxCommandEvent);
wxDEFINE_EVENT(vx_UPDATE_NEXTCAT_SIG, wxCommandEvent);
wxDEFINE_EVENT(vx_RESORG_PAGEDONE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_RESLISTBOX_NEWCAT_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_RESLISTBOX_BULKECAT_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_MSG_SRCHDONE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_MSG_SRCHNDONE_EVENT, wxCommandEvent);
static const wxEventType vx_FFNCDS_PARTSTART_EVENT = wxNewEventType();  // unused
static const wxEventType vx_FFNCDS_PARTEND_EVENT = wxNewEventType();    // unused
wxDEFINE_EVENT(vx_FFNCDS_DONE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_FFNCDS_ABORT_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_FFNCDS_SIGNAL_DONE, wxCommandEvent);
wxDEFINE_EVENT(vx_FFN_CATPICKER_PICKED, wxCommandEvent);
wxDEFINE_EVENT(vx_PARSER_ITEMSDONE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_UPDATE_OLDUPLOADED_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_OLDLOAD_BULKECATS_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_UPDATE_ALLDONE_EVENT, wxCommandEvent);
wxDEFINE_EVENT(vx_UPDATE_AUXTHREAD_DONE, wxCommandEvent);
static const wxEventType vx_FICDOWN_DOWNDONE = wxNewEventType();  // unused
wxDEFINE_EVENT(vx_FICDOWN_FICINFO, wxCommandEvent);
wxDEFINE_EVENT(vx_FICDOWNUP_NOFILES, wxCommandEvent);
wxDEFINE_EVENT(vx_FICDOWNUP_FICNUM, wxCommandEvent);
wxDEFINE_EVENT(vx_FICDOWNUP_UPDATE, wxCommandEvent);
static const wxEventType vx_GENCAT_DONE_EVENT = wxNewEventType();   // unused
static const wxEventType vx_GENCAT_ABORT_EVENT = wxNewEventType();  // unused
wxDEFINE_EVENT(vx_GENCAT_SIGNAL_DONE, wxCommandEvent);
