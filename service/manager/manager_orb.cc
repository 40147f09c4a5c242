#include "service/manager/manager_orb.h"

#include "platform/strings.h"
#include "service/manager/data_manager_servant.h"

namespace ksvmanager {
namespace {

// Activates the servant in `poa`, which then holds its only reference.
CORBA::Object_ptr activate(PortableServer::POA_ptr poa, PortableServer::ServantBase* servant) {
  PortableServer::ObjectId_var id = poa->activate_object(servant);
  servant->_remove_ref();
  return poa->id_to_reference(id.in());
}

}  // namespace

ManagerOrb::ManagerOrb(Reporter& reporter, Observations& observations, PropertyStore properties,
                       const ServiceDirectories& directories, const ManagerFaults& faults,
                       std::chrono::seconds callLimit, const ManagerSecurity& security) {
  // The manager answers on the loopback interface only.
  int argc = 1;
  char programName[] = "ksv-manager";
  char* argv[] = {programName, nullptr};
  const std::string callLimitMs = std::to_string(std::chrono::milliseconds(callLimit).count());
  const bool ssl = !security.sslDir.empty();
  const SslSettings sslSettings = ssl ? prepareManagerSsl(security.sslDir, security.keyPassFile) : SslSettings{};
  // Without SSL the list ends after the first two entries. With SSL the TCP
  // address stays in the references, as the host of the SSL one, but only SSL
  // connections are made and accepted.
  const char* options[][2] = {{"endPoint", "giop:tcp:127.0.0.1:"},
                              {"clientCallTimeOutPeriod", callLimitMs.c_str()},
                              {ssl ? "endPoint" : nullptr, "giop:ssl:127.0.0.1:"},
                              {"serverTransportRule", "* unix,ssl"},
                              {"clientTransportRule", "* unix,ssl"},
                              {"sslCAFile", sslSettings.caFile.c_str()},
                              {"sslKeyFile", sslSettings.keyFile.c_str()},
                              {"sslKeyPassword", sslSettings.keyPassword.c_str()},
                              {nullptr, nullptr}};
  orb_ = CORBA::ORB_init(argc, argv, "", options);
  installManagerInterceptors(reporter, security.mechanisms);
  CORBA::Object_var rootObject = orb_->resolve_initial_references("RootPOA");
  PortableServer::POA_var root = PortableServer::POA::_narrow(rootObject.in());

  auto* manager = new ManagerServant(reporter, observations, std::move(properties), directories, faults);
  manager_ = activate(root.in(), manager);
  CORBA::Object_var dataManager = activate(
      root.in(),
      new DataManagerServant(reporter, platform::toUtf8(directories.processTemp), root.in()));
  // Any object that is not a data manager will do as the wrong resource; the manager itself is one.
  manager->setResources(dataManager.in(), manager_.in());

  PortableServer::POAManager_var poaManager = root->the_POAManager();
  poaManager->activate();
}

ManagerOrb::~ManagerOrb() {
  try {
    orb_->destroy();
  } catch (const CORBA::Exception&) {
    // Nothing is left to clean up that the process end would not.
  }
}

std::string ManagerOrb::managerReference() const {
  CORBA::String_var ior = orb_->object_to_string(manager_.in());
  return ior.in();
}

}  // namespace ksvmanager
