#pragma once
// The NFS-e field configurator: the choice lists of the NFS-e fields of a
// dataset (nature of the operation, special taxation regime, tax situation)
// for the NFS-e system of an office. The lists of every system live in one
// table of data (nConfiguradorCamposNFSe.cpp): the standard ABRASF lists,
// which serve every system, and the lists of the systems that have their own.
#include "nSuiteGlobal.h"
#include <QString>
#include <QStringList>

class TnClientDataSet;

class NSUITE_EXPORT TnConfiguradorCamposNFSe {
public:
    // `ds` may be null (only the lists are wanted); `origem` names the
    // registration that uses the configurator (kept, not interpreted).
    TnConfiguradorCamposNFSe(TnClientDataSet* ds, int origem);

    // Version of the system's layout the lists follow: 0 the system's own,
    // 2 the ABRASF 2 lists whatever the system (an office whose system moved
    // to ABRASF 2 at a date).
    int GetVersao() const { return m_versao; }
    void SetVersao(int versao) { m_versao = versao; }
    int Origem() const { return m_origem; }

    // Fills the value lists of the NFS-e fields the dataset has (Campos()) for
    // the NFS-e system of the office of the current row (CODIGOESCRIT); a
    // field the system has no list for keeps the list it had.
    void Configurar();
    void Configurar(int sistemaNFSe);
    // The special regime is optional: a row without one stores 0, offered
    // as "Nenhum" ahead of the system's regimes.
    void OferecerSemRegime();

    // The list of `campo` for a system and version: "Caption=value" items;
    // empty when the system has no list for that field.
    static QStringList Lista(const QString& campo, int sistemaNFSe, int versao = 0);
    // The special taxation regimes of system 37 (Porto Velho RO), one
    // "Caption=code" a line, lines joined with CR LF.
    static QString GetListaRegimeEspecialTributacaoPortoVelhoRO();
    // The tax situations of system 47 (Conam), one "Caption=code" a line,
    // lines joined with CR LF.
    static QString GetListaSituacaoTributariaConam();
    // The fields the configurator fills: NATUREZAOPERACAO,
    // REGIMEESPECIALTRIBUTACAO, SITUACAOTRIBUTARIAIPM, VALORSERVICO,
    // TIPOTRIBUTACAOISSRETIDO, RESPONSAVELRETENCAOISS.
    static QStringList Campos();

private:
    TnClientDataSet* m_ds;
    int m_origem;
    int m_versao = 0;
};
