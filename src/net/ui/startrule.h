#pragma once
// When a progress panel's Start/Stop button comes back as Start: after the
// run's end (done, halted, failed, or a start that never ran), and only once
// none of the run's threads is left, so that a new run never meets the last
// one's threads or what they were lent. Every panel keeps its button by this
// one rule. While a run is under way the button stops it.
class wxButton;

class vxStartRule {
 public:
  // No run has begun: the button is Start, as it was made.
  explicit vxStartRule(wxButton* startStop) : button_(startStop) {}

  // Start was pressed, or the run's next step is still to come: Start, off.
  void Hold();
  // The run is under way: the button stops it.
  void Running();
  // A stop was ordered: off until the run's end.
  void Stopping();
  // The run ended or never began: Start, on once no thread is left.
  void Ended(unsigned liveThreads);
  // A thread's exit notice, with the threads still left.
  void Exited(unsigned liveThreads);

 private:
  wxButton* button_;
  bool ended_ = true;
};
