#pragma once
// The outcome of one exchange with an NFS-e service (sending a lot,
// querying it, cancelling an NFS-e), as the processes report it, and the
// progress indicator the NFS-e requests carry.
#include "nfse/nUtilNFSE.h"
#include "core/nExceptions.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TRetornoWS {
    QString Status;             // "3": a cancellation only requested, awaiting the municipality
    QString ComplementoStatus;  // shown after a success message
    int NumeroLote = 0;
    int Situacao = 0;           // the ABRASF lot situation, 1 to 4
    QString ArquivoRetorno;     // the answer file saved
    QString Protocolo;
    QDateTime DataCancelamento;
    QDateTime DataRecebimento;
    QString Mensagem;           // the situation's description or the first error
    QStringList Mensagens;      // each a code, " - " and a text
    bool Sucesso = false;
    TNFSeGeradaArray NFSeGeradas;
};

// A progress indicator a caller lends to a long operation (may be absent).
class InProgresso {
public:
    virtual ~InProgresso() = default;
    // Shows `texto` with the position `valor`.
    virtual void Mostrar(const QString& texto, int valor) = 0;
    // Moves one step on.
    virtual void Passo() = 0;
    virtual void Fechar() = 0;
};

// A lot query that cannot run (an office without NFS-e system, a system
// without lot query): the lot-query dialog reports the text and goes on.
class NSUITE_EXPORT EConsultarLote : public EnException {
public:
    using EnException::EnException;
    ~EConsultarLote() override;
};
