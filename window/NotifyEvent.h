// A component's event: the handler its owner binds, called with the component as the sender.
#pragma once

#include <functional>

class QObject;

namespace Affine {

using TNotifyEvent = std::function<void(QObject* Sender)>;

}  // namespace Affine
