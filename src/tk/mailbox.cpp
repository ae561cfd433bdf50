#include "tk/mailbox.hpp"

#include <utility>

#include "tk/slot.hpp"

namespace tk {

namespace {

// What Tcl queues for the Tcl thread: a wake-up for one mailbox. The weak
// reference lives on the heap because Tcl allocates and frees the event.
struct MailEvent {
  Tcl_Event header;
  std::weak_ptr<Mailbox>* box;
};

}  // namespace

Mailbox::Mailbox(Interp& interp) : interp_(&interp), thread_(Tcl_GetCurrentThread()) {}

bool Mailbox::post(std::weak_ptr<const void> token, std::function<void()> fn) {
  const std::lock_guard lock(mutex_);
  if (!interp_) return false;
  letters_.push_back({std::move(token), std::move(fn)});
  if (!event_pending_) {
    auto* event = reinterpret_cast<MailEvent*>(ckalloc(sizeof(MailEvent)));
    event->header.proc = &on_event;
    event->header.nextPtr = nullptr;
    event->box = new std::weak_ptr<Mailbox>(self_);
    Tcl_ThreadQueueEvent(thread_, &event->header, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(thread_);
    event_pending_ = true;
  }
  return true;
}

// A letter is news from outside, like data on a file, and is taken only by
// a loop that takes file events: Tk's own scripts flush pending window and
// idle work ("update idletasks") in the middle of what they do, and a letter
// run there could pull windows from under them.
int Mailbox::on_event(Tcl_Event* event, int flags) {
  if (!(flags & TCL_FILE_EVENTS)) return 0;  // stays queued for the next full loop
  auto* mail = reinterpret_cast<MailEvent*>(event);
  const std::unique_ptr<std::weak_ptr<Mailbox>> box(std::exchange(mail->box, nullptr));
  if (const auto open = box->lock()) open->deliver();
  return 1;
}

void Mailbox::deliver() {
  std::vector<Letter> letters;
  Interp* interp = nullptr;
  {
    const std::lock_guard lock(mutex_);
    letters.swap(letters_);
    event_pending_ = false;
    interp = interp_;
  }
  if (!interp) return;
  for (Letter& letter : letters) {
    // Checked letter by letter: an earlier one may close a window.
    if (letter.token.expired()) continue;
    detail::run_callback(*interp, "mailbox delivery", [&](const Args&) {
      letter.fn();
      return Obj();
    });
  }
}

int Mailbox::is_ours(Tcl_Event* event, ClientData box) {
  if (event->proc != &on_event) return 0;
  auto* mail = reinterpret_cast<MailEvent*>(event);
  if (mail->box->lock().get() != box) return 0;
  delete std::exchange(mail->box, nullptr);
  return 1;
}

void Mailbox::close() {
  std::vector<Letter> dropped;
  {
    const std::lock_guard lock(mutex_);
    interp_ = nullptr;
    dropped.swap(letters_);
  }
  Tcl_DeleteEvents(&is_ours, this);
}

}  // namespace tk
