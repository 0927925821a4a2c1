#pragma once
// What the cash-entry registration asks of the cash items it hosts (their
// registration lives in a plug-in and is created by class name): the title
// of the list beside the items, the entry's value against what is allocated,
// and the list of titles to settle.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>

class NSUITE_EXPORT ITarvoItensCaixa {
public:
    virtual ~ITarvoItensCaixa();
    virtual void DefinirTitulo(const QString& titulo, int tipoConta, bool chaveRelacIsNull) = 0;
    // 0 add, 1 subtract, 2 recompute from the stored items; true while the
    // entry's value is at least what is allocated.
    virtual bool AtualizarValores(const Decimal& valorParc, const Decimal& valorTot, const Decimal& valorCaixaParc,
                                  int operacao, int codigoEscrit, int seqLcto, const QDate& dataLcto,
                                  bool enabledAction) = 0;
    virtual void BuscarContasClientes(int codigoEscrit, int codigoCliente, int tipoConta, bool buscarContas,
                                      bool estaInserindo) = 0;
};
