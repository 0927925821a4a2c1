/*
 * Fills an in-memory grid with payable instalments read by one joined query. DataModuleCreate
 * builds the result dataset from the resource's field list, DepoisConfigurar shows it in the form,
 * and each Executar empties it and copies the query's rows in. The dataset must exist before the
 * other two run, and it stays the same object between runs, so the pointer given to the grid
 * holds.
 */
#include "nDovraDPConsultaContaPagar_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"
#include "registration/nFormResource.h"

N_REGISTRAR_CLASSE(TnDovraDPConsultaContaPagar);

TnDovraDPConsultaContaPagar::TnDovraDPConsultaContaPagar() = default;
TnDovraDPConsultaContaPagar::~TnDovraDPConsultaContaPagar() = default;

void TnDovraDPConsultaContaPagar::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_resultado = std::make_unique<TnClientDataSet>();
    // m_resultado owns the dataset; this public pointer only borrows it and is valid as long as
    // the module lives.
    nClientDataSet = m_resultado.get();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nCriarCampos(*nClientDataSet, Recurso().Fields, Recurso().Arquivo);
    nClientDataSet->LogChanges = false;
    nClientDataSet->CreateDataSet();
}

void TnDovraDPConsultaContaPagar::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) form->CriarGrade(nClientDataSet, Caption, [](const TnField& f) { return f.Caption(); });
}

TnClientDataSet* TnDovraDPConsultaContaPagar::FindDataSet(const QString& nome)
{
    // The name matches in either letter case; an unknown name gives null.
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? nClientDataSet : nullptr;
}

void TnDovraDPConsultaContaPagar::Executar()
{
    TnDMPowerParam::Executar();
    const int demonstrar = Param(QStringLiteral("pDemonstrar")).GetAsInteger();
    const QString escritorios = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    const QString fornecedores = Param(QStringLiteral("pFornecedor")).GetAsString().trimmed();
    const QDate inicio = Param(QStringLiteral("pDataInicial")).GetAsDate();
    const QDate fim = Param(QStringLiteral("pDataFinal")).GetAsDate();

    // The previous run's index is dropped first, so rows are appended in plain order and sorted
    // once at the end.
    nClientDataSet->SetIndexFieldNames(QString());
    nClientDataSet->Close();
    nClientDataSet->CreateDataSet();
    QString sql = QStringLiteral(
        "select CA.CODIGOESCRIT, EC.NOME NOMEESCRIT, CA.CODIGOPAGARCAB, CA.DESCRTIPODOCCAB, CA.CODIGOPESSOAFIN CODIGOFORNEC, "
        "FO.NOME NOMEFORNEC, CA.CODIGOCONTA, CO.CLASSIFCONTA || CO.DESCRCONTA DESCRCONTA, CA.DATALANCAMENTOPAGCAB, "
        "CA.VALORPAGCAB, CA.PARCELASCAB QTDPARC, PA.PARCELAPAG, PA.DATAVENCIMENTOPAG, PA.VALORPAG "
        "from DOVRACONTAPAGARCAB CA join PESSOAFINANCEIRO EC on EC.CODIGOPESSOAFIN = CA.CODIGOESCRIT "
        "join PESSOAFINANCEIRO FO on FO.CODIGOPESSOAFIN = CA.CODIGOPESSOAFIN "
        "join DOVRACONTA CO on CO.CODIGOCONTA = CA.CODIGOCONTA "
        "join DOVRACONTAPAGAR PA on PA.CODIGOESCRIT = CA.CODIGOESCRIT and PA.CODIGOPAGARCAB = CA.CODIGOPAGARCAB "
        "where PA.DATAVENCIMENTOPAG between ? and ?");
    // Values are positional: the two dates answer the two marks of the between, both ends
    // included, and each filter below must add its text and its values together to keep that
    // order.
    QVariantList valores{inicio, fim};
    for (const auto& [lista, coluna] : {std::pair{escritorios, QStringLiteral("CA.CODIGOESCRIT")},
                                        std::pair{fornecedores, QStringLiteral("CA.CODIGOPESSOAFIN")}}) {
        const TnCondicao c = FilterInterval(coluna, lista, true);
        sql += c.Sql;
        valores += c.Valores;
    }
    // First means the lowest CODIGOPAGAR, not the earliest due date. With instalments 10 due 5
    // January and 11 due 5 February, a February period lists 11 normally and nothing when
    // pDemonstrar is 1.
    if (demonstrar == 1)
        sql += QStringLiteral(" and PA.CODIGOPAGAR = (select min(PA2.CODIGOPAGAR) from DOVRACONTAPAGAR PA2 "
                              "where PA2.CODIGOESCRIT = CA.CODIGOESCRIT and PA2.CODIGOPAGARCAB = CA.CODIGOPAGARCAB)");
    TnClientDataSet* q = nDMSQLDataSet().ExecutarSQL(sql, valores);
    // The query result is freed on leaving the method, also when copying a row throws.
    std::unique_ptr<TnClientDataSet> guarda(q);
    auto campo = [q](const char* nome) { return q->FieldByName(QString::fromLatin1(nome)); };
    auto destino = [this](const char* nome) { return nClientDataSet->FieldByName(QString::fromLatin1(nome)); };
    for (q->First(); !q->Eof(); q->Next()) {
        nClientDataSet->Append();
        destino("CodigoEscrit")->SetAsInteger(campo("CODIGOESCRIT")->AsInteger());
        destino("NomeEscrit")->SetAsString(campo("NOMEESCRIT")->AsString());
        destino("CodigoPagarCab")->SetAsInteger(campo("CODIGOPAGARCAB")->AsInteger());
        destino("DescrTipoDocCab")->SetAsString(campo("DESCRTIPODOCCAB")->AsString());
        destino("CodigoFornec")->SetAsInteger(campo("CODIGOFORNEC")->AsInteger());
        destino("NomeFornec")->SetAsString(campo("NOMEFORNEC")->AsString());
        destino("DataEmissao")->SetValue(campo("DATALANCAMENTOPAGCAB")->AsDate());
        // The header's total repeats on each of its instalments' rows, so adding up this column
        // counts a payable with several rows more than once.
        destino("ValorTotal")->SetAsDecimal(campo("VALORPAGCAB")->AsDecimal());
        destino("CodigoConta")->SetAsInteger(campo("CODIGOCONTA")->AsInteger());
        destino("DescriConta")->SetAsString(campo("DESCRCONTA")->AsString());
        // Instalment 2 of a header counting 3 reads "2/3"; the 3 is the header's stored count, not
        // the number of rows listed.
        destino("DescrParc")->SetAsString(QStringLiteral("%1/%2").arg(campo("PARCELAPAG")->AsInteger()).arg(campo("QTDPARC")->AsInteger()));
        destino("DataVctoParc")->SetValue(campo("DATAVENCIMENTOPAG")->AsDate());
        destino("ValorParc")->SetAsDecimal(campo("VALORPAG")->AsDecimal());
        nClientDataSet->Post();
    }
    nClientDataSet->SetIndexFieldNames(QStringLiteral("CodigoEscrit;DataVctoParc"));
    nClientDataSet->First();
}
