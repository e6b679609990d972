// Facts about this workstation for the cloud clients and the screens, computed when asked.
#pragma once

#include <QtCore/QString>

// The system files (/proc/meminfo, /sys/class/net) are read under a root folder, "/" unless a
// caller names another. The account domain and the LAN group are settings of the installation
// (DOMINIO_CONTA, GRUPO_REDE), the host's DNS domain when unset: this platform has no Windows
// domain to ask. A failing system call throws PdvError with the system's reason; getDominio
// gives empty text instead.
class TDadosComputador {
public:
    explicit TDadosComputador(QString raizSistema = QStringLiteral("/"));

    QString getDominio() const; // at most 32 characters
    QString getGrupoRede() const; // the workstation's domain or workgroup name
    QString getIPMaquina() const; // first IPv4 address of the host name, dotted
    QString getNomeMaquina() const; // the resolver's name for the host name
    QString getNomeMaquinaGStack() const; // the host name as the socket layer reports it
    QString getUsuarioRede() const;
    // The adapters' hardware addresses in adapter order, "00-1A-2B-3C-4D-5E" each, back to back;
    // all-zero addresses and repeats left out.
    QString getEnderecoMAC() const;
    QString getRamTotal() const; // "8,3 GB" (the machine's decimal separator)
    QString getRamDisponivel() const;
    // "ESPAÇO LIVRE EM DISCO: 045 GB" for the folder's file system (the current folder by default).
    QString getEspacoEmDisco(const QString &pasta = QString()) const;

    // The texts above from byte counts.
    static QString textoMemoria(double bytes);
    static QString textoEspacoLivre(double bytes);

private:
    double memoria(const char *campo) const;

    QString m_raiz;
};
