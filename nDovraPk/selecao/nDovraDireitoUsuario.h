#pragma once
// User rights of the transactions module (module 51): the right to schedule
// appointments for other users and the read, insert, update and delete
// rights of receipts, payments and movements that the transaction screens
// check.
#include "registration/nAction.h"

// Adds the module's thirteen rights to the list, in order.
void nDovraDoGerarPrincAction(TnActionList& lista);
