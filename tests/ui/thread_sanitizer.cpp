// ThreadSanitizer can't see the locks inside Qt. This tells it that a posted event is handed over safely, and lets it
// pass over what Qt's own threads do among themselves. Our code is checked in full.

#include <sanitizer/tsan_interface.h>

#include <QCoreApplication>

namespace {

bool OnDelivery(void** receiverAndEvent) {
    __tsan_acquire(receiverAndEvent[1]);
    return false;
}

const bool REGISTERED = QInternal::registerCallback(QInternal::EventNotifyCallback, OnDelivery);

}  // namespace

// The linker puts this in the place of QCoreApplication::postEvent.
void RealPostEvent(QObject* receiver, QEvent* event, int priority) asm("__real_" POST_EVENT_SYMBOL);
void PostEvent(QObject* receiver, QEvent* event, int priority) asm("__wrap_" POST_EVENT_SYMBOL);
void PostEvent(QObject* receiver, QEvent* event, int priority) {
    __tsan_release(event);
    RealPostEvent(receiver, event, priority);
}

extern "C" [[gnu::visibility("default")]] const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libglib-2.0.so\n";
}
