/*
 * Polls every 10 ms for the active modal widget and passes each newly visible one to the next
 * queued handler, called through a zero-delay timer owned by that widget. `answered` keeps the
 * same widget from being handled twice while its handler is pending. A modal that arrives after
 * the queue is empty is counted, reported if it is a message box, and rejected.
 */
#include "tests/gui/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

ModalDriver::ModalDriver(std::vector<Handler> handlers) : handlers(handlers.begin(), handlers.end())
{
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [this]() { Poll(); });
  timer.start();
}

int ModalDriver::Unexpected() const
{
  return unexpected;
}

bool ModalDriver::Done() const
{
  return handlers.empty();
}

void ModalDriver::Poll()
{
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible())
  {
    return;
  }
  if (modal == answered)
  {
    return;
  }
  answered = modal;
  if (handlers.empty())
  {
    ++unexpected;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
    {
      ADD_FAILURE() << "unexpected message: " << box->text().toStdString();
    }
    QTimer::singleShot(0, modal, [modal]() { qobject_cast<QDialog*>(modal)->reject(); });
    return;
  }
  Handler handler = handlers.front();
  handlers.pop_front();
  // Answered outside the timer's own slot: a dialog may run a modal box of its own meanwhile.
  QTimer::singleShot(0, modal,
                     [this, modal, handler]()
                     {
                       handler(modal);
                       // Cleared only after the handler returns, so the next modal, or the same
                       // widget shown again, gets answered.
                       answered = nullptr;
                     });
}
