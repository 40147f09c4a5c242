/*
 * Runs each step of a request cycle on the handler held in the process-wide state, read afresh on
 * each call, and publishes a new servant through the request POA that getPOA keeps until it is
 * retired.
 */
#include "service/controller_delegate.h"

#include "service/controller_state.h"

namespace VarnoServer {

CORBA::Object_ptr ControllerDelegate::newRequestHandler() {
  IResource* handler = controllerState().handler;
  if (handler == nullptr) return CORBA::Object::_nil();
  PortableServer::Servant servant = handler->newRequestHandler();
  if (servant == nullptr) return CORBA::Object::_nil();
  return getPOA()->servant_to_reference(servant);
}

CORBA::Boolean ControllerDelegate::prepare() {
  IResource* handler = controllerState().handler;
  return handler != nullptr && handler->prepare() == 1;
}

void ControllerDelegate::done(CORBA::Boolean commit) {
  IResource* handler = controllerState().handler;
  if (handler != nullptr) handler->done(commit);
}

}  // namespace VarnoServer
