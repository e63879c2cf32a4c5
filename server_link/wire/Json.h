#pragma once
// The wire format of the backend protocol: one JSON object per record. See Field.h for how a
// record declares its fields.

#include "server_link/wire/Field.h"
#include "server_link/wire/FromJson.h"
#include "server_link/wire/ToJson.h"
#include "server_link/wire/WireError.h"
