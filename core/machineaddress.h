// How this workstation identifies itself: network card address, local address and host name.
#pragma once

#include <QtCore/QString>

// The hardware address of the first network card that is up ("00-1A-2B-3C-4D-5E",
// upper-case), or empty when there is none. Used to identify the workstation in
// authorization requests and PIX records.
QString GetMacAddress();

// The station that holds a shared record open (a DAV taken for a sale or for a change): the
// machine's network address and a digest of the station's data folder, so two stations of the
// shop on one machine, each with its own folders, never take for each other what one holds. It
// stays the same from one start to the next, which frees what the station left held.
QString GetIdentificacaoEstacao();

// This till's first local IPv4 address (loopback only when it has no other), "|",
// and its host name: the form the version table keeps in VRS_IPA.
QString GetIPMaquinaLocal();
