/*
 * Rethrows the exception being handled and lets the first matching handler choose the exit code.
 */
#include "service/sample/start_failure.h"

#include <omniORB4/CORBA.h>

#include <exception>

namespace ksvsample {

StartFailure currentStartFailure() {
  try {
    throw;
  } catch (const CORBA::COMM_FAILURE& e) {
    // Caught ahead of its base class SystemException, which would otherwise turn this 1 into a 2.
    return {1, e._name()};
  } catch (const CORBA::SystemException& e) {
    return {2, e._name()};
  } catch (const CORBA::Exception& e) {
    return {3, e._name()};
  } catch (const omniORB::fatalException& e) {
    return {4, std::string("omniORB::fatalException: ") + e.errmsg()};
  } catch (const std::exception& e) {
    return {5, e.what()};
  } catch (...) {
    return {5, "unknown exception"};
  }
}

}  // namespace ksvsample
