// Starting the ORB for a service process and the policies of its POAs.
#pragma once

#include <omniORB4/CORBA.h>

#include <string>
#include <vector>

namespace VarnoServer {

// ORB_init with the library's options. The ORB reads only these arguments and
// options: no configuration file and no ORB* environment variables.
CORBA::ORB_ptr initOrb(const std::vector<std::string>& args, const std::string& tcpEndpoint);

// Bidirectional GIOP (BOTH) and the main-thread model: every upcall of a POA
// with these policies runs on the thread that drives the ORB.
CORBA::PolicyList serviceFactoryPolicies(CORBA::ORB_ptr orb, PortableServer::POA_ptr root);

}  // namespace VarnoServer
