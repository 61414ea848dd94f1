#pragma once

#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

// Answers the modal widgets that come up while it lives, one handler each in order. A modal
// widget for which no handler is left is counted and rejected, so a test cannot hang on it.
class ModalDriver
{
public:
  using Handler = std::function<void(QWidget*)>;

  explicit ModalDriver(std::vector<Handler> handlers);
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  // Modal widgets that found no handler left.
  int Unexpected() const;
  bool Done() const;

private:
  void Poll();

  std::deque<Handler> handlers;
  QWidget* answered = nullptr;
  QTimer timer;
  int unexpected = 0;
};
