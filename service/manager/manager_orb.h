// The ORB of the development manager with its two servants, the manager and
// the data manager, active in the root POA on the loopback interface.
// Destroying it destroys the ORB, which deletes the servants (and with the data
// manager the temporary files it handed out).
#pragma once

#include <chrono>
#include <string>

#include <omniORB4/CORBA.h>

#include "service/manager/manager_security.h"
#include "service/manager/manager_servant.h"

namespace ksvmanager {

class ManagerOrb {
 public:
  // Each call the manager makes on the service fails with TIMEOUT when no
  // answer comes within callLimit. With SSL the manager accepts and makes SSL
  // connections only.
  ManagerOrb(Reporter& reporter, Observations& observations, PropertyStore properties,
             const ServiceDirectories& directories, const ManagerFaults& faults, std::chrono::seconds callLimit,
             const ManagerSecurity& security);
  ~ManagerOrb();
  ManagerOrb(const ManagerOrb&) = delete;
  ManagerOrb& operator=(const ManagerOrb&) = delete;

  // The stringified reference of the manager, as a service reads it from its IOR file.
  std::string managerReference() const;

 private:
  CORBA::ORB_var orb_;
  CORBA::Object_var manager_;
};

}  // namespace ksvmanager
