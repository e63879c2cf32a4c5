#pragma once
// The wire format of the backend protocol: one JSON object per record. See Field.h for how a
// record declares its fields.

#include "protocol/wire/Field.h"
#include "protocol/wire/FromJson.h"
#include "protocol/wire/ToJson.h"
#include "protocol/wire/WireError.h"
