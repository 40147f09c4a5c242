// Everything a native service needs of the service library.
#pragma once

#include "ksv/controller.h"
#include "ksv/data_buffers.h"
#include "ksv/logging.h"
#include "ksv/properties.h"
#include "ksv/servant.h"
